#pragma once

// The snapshot notice: a frameless window at the bottom right corner of the desktop with the new
// picture and its path. It fades in and, after 5 s at full opacity with the cursor away, slides
// down out of the screen (CSnapNoticeModel on a 100 ms timer); the cursor over it brings it back.
// A click on the picture opens the snapshot viewer at the picture.

#include <QDialog>
#include <QTimer>
#include <string>

#include "CSnapNoticeModel.h"

class QLabel;
class QPushButton;

namespace WindowKit {
class CImageButton;
}

namespace OrvaneUi {

class CSnapDlg;

class CSnapTipsDlg : public QDialog {
 public:
  // fnMakeViewer makes the viewer (owned by the notice) on the first picture click.
  CSnapTipsDlg(const QString& strTitle, std::function<CSnapDlg*(QWidget* pOwner)> fnMakeViewer,
               QWidget* pParent = nullptr);

  // A new snapshot: the notice shows it again from the start; an open viewer moves to it.
  void Show(const std::string& strPath, const std::string& strChannelKey);
  // One tick of the timer (what the 100 ms timer runs).
  void Tick();
  // The picture click: the viewer at this notice's picture.
  void OpenViewer();

  const Orvane::CSnapNoticeModel& Model() const { return m_model; }
  QLabel* PathLabel() const { return m_pPath; }
  QPushButton* PictureButton() const { return m_pPicture; }
  CSnapDlg* Viewer() const { return m_pViewer; }
  bool TimerActive() const { return m_timer.isActive(); }

 protected:
  void showEvent(QShowEvent* pEvent) override;
  void hideEvent(QHideEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;

 private:
  std::string m_strPath;
  std::string m_strChannelKey;
  std::function<CSnapDlg*(QWidget*)> m_fnMakeViewer;
  QPushButton* m_pPicture;
  WindowKit::CImageButton* m_pClose;
  QLabel* m_pPath;
  Orvane::CSnapNoticeModel m_model;
  QTimer m_timer;
  CSnapDlg* m_pViewer = nullptr;
  bool m_bVisible = false;
  QPoint m_pointDrag;
};

}  // namespace OrvaneUi
