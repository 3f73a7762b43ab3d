#pragma once

// The camera's configuration dialog (dialog 371): the column of group buttons and the save
// button on the left, the tab strip and the page of the group shown on the right. A thin window
// over the frame and tab models (CameraFrameModel.h, CameraTabModel.h) and the save
// (CameraSave.h); it owns the mirror of this login, wiped when the window closes.

#include <QDialog>

#include <functional>
#include <map>
#include <string>

#include "CameraFrameModel.h"
#include "CameraSave.h"
#include "CameraTabModel.h"
#include "CommonPageModel.h"

class QPushButton;
class QStackedWidget;
class QTabBar;

namespace CameraConfig {

class CCommonPageWidget;
class CNetworkPageWidget;
class CWifiPageWidget;

class CCameraConfigDlg : public QDialog, public IConfigView {
  Q_OBJECT

 public:
  CCameraConfigDlg(IConfigLink& link, const tagCameraDevice& stDevice, QWidget* pParent = nullptr,
                   CCommonPageModel::FnNow fnNow = {});
  ~CCameraConfigDlg() override;

  void SelectNavButton(int32_t nIndex);
  // Opening the dialog again while its window exists: the device is handed to the tab control
  // again, the System group shown (reloading what is not loaded) and the window raised.
  void Reopen(const tagCameraDevice& stDevice);
  // After the link to the camera came back: every copy of the mirror is dropped and read again
  // from the camera as the groups are shown (edits not saved go with them: the camera's values
  // may have changed meanwhile), starting with the System group, which is shown.
  void Reload(const tagCameraDevice& stDevice);
  int32_t Save();
  // A page's refresh message (20002 .. 20011).
  void PostRefresh(uint32_t dwMessage);

  // Where message boxes go (a message box by default; tests record them).
  void SetMessageHandler(std::function<void(const std::string& strText, const std::string& strCaption)> fn) {
    m_fnMessage = std::move(fn);
  }
  // The control's main view window.
  void SetMainViewPoster(std::function<void(uint32_t, uintptr_t)> fn) { m_fnPost = std::move(fn); }

  // IConfigView
  void ShowMessage(const std::string& strTextKey, const std::string& strCaptionKey, eIcon eKind,
                   const std::string& strArgument) override;
  void PostToMainView(uint32_t dwMessage, uintptr_t wParam) override;

  const CCameraTabModel& Tabs() const { return m_tabs; }
  CCameraMirror& Mirror() { return m_mirror; }
  QPushButton* Button(int32_t nIndex) const;
  QTabBar* TabBar() const { return m_pTabBar; }
  QWidget* PageWidget(int32_t nPageId) const;
  QWidget* CurrentPage() const;
  CCommonPageWidget* CommonPage() const { return m_pCommonPage; }
  CNetworkPageWidget* NetworkPage() const { return m_pNetworkPage; }

 private:
  void VisitPage(const tagCameraPage& stPage, bool bCreate);
  void ShowGroup(int32_t nGroup);
  void ShowTabs();
  void UpdateButtonLooks();

  CCameraMirror m_mirror;
  CCameraTabModel m_tabs;
  CCameraFrameModel m_frame;
  CCommonPageModel::FnNow m_fnNow;
  std::map<int32_t, QPushButton*> m_mapButtons;  // by index
  QTabBar* m_pTabBar = nullptr;
  QStackedWidget* m_pStack = nullptr;
  std::map<int32_t, QWidget*> m_mapPages;  // page id -> window (owned by the stack)
  std::map<int32_t, std::function<void()>> m_mapRefresh;  // page id -> its refresh
  CCommonPageWidget* m_pCommonPage = nullptr;
  CNetworkPageWidget* m_pNetworkPage = nullptr;
  CWifiPageWidget* m_pWifiPage = nullptr;
  bool m_bFillingTabs = false;
  std::function<void(const std::string&, const std::string&)> m_fnMessage;
  std::function<void(uint32_t, uintptr_t)> m_fnPost;
};

// The name of the camera's remote configuration dialog elsewhere in the suite.
using CCDeviceConfigDlg = CCameraConfigDlg;

// The dialog of a logged-in device of the control's device model through the control's unit:
// run modally (ShowDialog) or, with bModal false, shown modeless and deleted when it closes (the
// tool bar opens its one window with ShowToolBarConfigDialog). fnHasStorage is the device model's
// storage check.
CCameraConfigDlg* OpenCameraConfigDialog(const NCL::DVSADevice& device, std::function<bool()> fnHasStorage,
                                         QWidget* pParent, bool bModal);

// The tool bar's dialog over pOwner: one window per owner. While it exists it is reopened with the
// device (Reopen); otherwise a new one is made, shown modeless and deleted when it closes.
// fnNewWindow runs once for a new window, before it is shown (to wire its main-view poster).
CCameraConfigDlg* ShowToolBarConfigDialog(IConfigLink& link, const tagCameraDevice& stDevice, QWidget* pOwner,
                                          const std::function<void(CCameraConfigDlg&)>& fnNewWindow = {});
// The tool bar's dialog over pOwner, when one is open, after a reconnect: Reload with the device.
// False when none is open.
bool ReloadToolBarConfigDialog(const tagCameraDevice& stDevice, QWidget* pOwner);

}  // namespace CameraConfig
