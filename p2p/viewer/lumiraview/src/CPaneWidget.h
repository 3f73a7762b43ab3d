#pragma once

// The widget of one pane: the video surface its player draws into, the status text over it, the
// snapshot notice along its bottom (a plain text and the link that opens the snapshot folder) and,
// while a player runs, the snapshot and record buttons near the bottom left. Mouse input goes to
// the grid widget; the player's statuses arrive as queued calls on the widget's thread.

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>

#include "CButtonEx.h"
#include "CPlayerWindow.h"
#include "CPowerStatic.h"
#include "CVideoBar.h"
#include "CVideoSurface.h"

namespace LumiraView {

class CVideoGridWidget;

class CPaneWidget : public QWidget, public IPaneView {
 public:
  CPaneWidget(int32_t iIndex, CVideoGridWidget* pGrid);

  uintptr_t surface() const override;
  PaneRect clientRect() const override { return {0, 0, width(), height()}; }
  void showStatusText(const std::string& strText, bool bVisible) override;
  void showNotice(bool bVisible, const std::string& strText, const std::string& strLink,
                  const std::string& strFolder) override;
  void startTimer(int32_t iId, int32_t iMilliseconds) override;
  void stopTimer(int32_t iId) override;
  void post(std::function<void()> function) override;
  void repaint() override { update(); }
  void showRecordIndicator(int32_t iIndicator) override { m_pRecordButton->setIndicator(iIndicator); }
  void showButtons(bool bVisible) override;

  void setModel(CPlayerWindow* pModel) { m_pModel = pModel; }
  Platform::CVideoSurface* videoSurface() { return m_pSurface; }
  QLabel* statusLabel() { return m_pStatus; }
  CVideoBar* noticeBar() { return m_pNotice; }
  CPowerStatic* noticeLink() { return m_pNoticeLink; }
  CButtonEx* snapshotButton() { return m_pSnapshotButton; }
  CButtonEx* recordButton() { return m_pRecordButton; }
  // How the notice's link opens the snapshot folder (the desktop's file manager unless set).
  void setFolderOpener(std::function<void(const QString&)> opener) { m_folderOpener = std::move(opener); }

 protected:
  void resizeEvent(QResizeEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
  void keyPressEvent(QKeyEvent* pEvent) override;

 private:
  void layoutOverlays();

  CVideoGridWidget* m_pGrid;
  CPlayerWindow* m_pModel = nullptr;
  Platform::CVideoSurface* m_pSurface;
  QLabel* m_pStatus;
  CVideoBar* m_pNotice;
  CPowerStatic* m_pNoticeLink;
  CButtonEx* m_pSnapshotButton;
  CButtonEx* m_pRecordButton;
  std::function<void(const QString&)> m_folderOpener;
  std::map<int32_t, QTimer*> m_timers;
};

}  // namespace LumiraView
