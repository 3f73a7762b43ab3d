#pragma once

// One of the 108 video windows of the grid. The player of port i draws into its video surface
// while it shows video; otherwise it draws the idle background (the shared picture
// config/bmp/background.bmp centred, shrunk to the window when the window is smaller, on the
// colour of the picture's top-left pixel), an add-device button while it holds no device, and
// the reconnect tip while it holds a device without video. A line at its top names a refused
// login, a lost link, frames that stopped ("No signal") and streams that gave no frame yet; the
// picture is then cleared. The hover tip names the device while video shows.
//
// Mouse: a press selects the window (and asks the main window for the user check while locked
// and to fade the panel's tip now), a release over another window exchanges the two, a double
// click enlarges the window or brings it back; the right button opens the window's menu, whose
// commands reach the main window. A floating window is a top-most window of its own that the
// mouse moves and resizes by its 5-pixel border, never below 160 x 120.

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QWidget>
#include <memory>

#include "CVideoSurface.h"
#include "ChannelRecord.h"
#include "CVideoWindowMenu.h"

namespace OrvaneUi {

class CButtonPNG;
class CItemTipDlg;
class CScreenWnd;

class CScreenItem : public QWidget {
 public:
  CScreenItem(CScreenWnd* pGrid, int32_t nIndex);

  int32_t Index() const { return m_nIndex; }
  uintptr_t SurfaceHandle() const { return m_pSurface->handle(); }
  Platform::CVideoSurface* Surface() const { return m_pSurface; }

  void SetVideoOn(bool bOn);
  bool IsVideoOn() const { return m_bVideoOn; }
  void SetHasDevice(bool bHasDevice);
  bool HasDevice() const { return m_bHasDevice; }
  // The reconnect tip: shown when the window holds a device; hidden with its text refilled.
  void ShowTip();
  void HideTip();
  void SetTipText(const QString& strText);
  // The slot's link status: a lost link or a refused login is named on a line over the window.
  void SetLinkStatus(int32_t nLinkStatus);
  // The engine's picture state (Orvane::ePicture): live shows the video; the others clear the
  // picture and name why on the link line (a lost link and frames that stopped with the
  // reconnect countdown; streams that gave no frame yet without it).
  void SetPicture(int32_t nPicture);
  int32_t Picture() const { return m_nPicture; }
  QLabel* LinkLine() const { return m_pLinkLine; }
  bool IsFloating() const { return m_bFloating; }
  void ToggleFloat();

  // The state the menu is built from, the menu itself, and the command of a chosen item.
  VideoWindowState MenuState() const;
  std::unique_ptr<QMenu> BuildMenu() const;
  void RunMenuCommand(int32_t nCommandId) const;

  CButtonPNG* AddButton() const { return m_pAddButton; }
  CItemTipDlg* TipDialog() const { return m_pTip; }
  int32_t HitCode() const { return m_nHitCode; }

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;

 private:
  void PlaceChildren();
  void LeftPress();
  void UpdateHoverTip();
  void UpdateLinkLine();

  CScreenWnd* const m_pGrid;
  const int32_t m_nIndex;
  Platform::CVideoSurface* m_pSurface;
  CButtonPNG* m_pAddButton;
  CItemTipDlg* m_pTip;
  QLabel* m_pLinkLine;
  // Nothing is known of the link until the engine says: no line.
  int32_t m_nLinkStatus = Orvane::eLinkConnecting;
  int32_t m_nPicture = 0;
  QString m_strReconnectTip;
  bool m_bVideoOn = false;
  bool m_bHasDevice = false;
  bool m_bFloating = false;
  QRect m_rectDocked;
  int32_t m_nHitCode = 0;
};

}  // namespace OrvaneUi
