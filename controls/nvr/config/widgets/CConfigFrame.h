#pragma once

// The remote configuration dialog: twelve navigation buttons and the save button on the left,
// the tab strip of the group shown and its page on the right. A thin window over the Qt-free
// store, load, save and page list (ConfigStore.h, ConfigLoad.h, ConfigSave.h, PageTabModel.h).

#include <QDialog>

#include <functional>
#include <map>
#include <string>

#include "ConfigSave.h"
#include "PageTabModel.h"

class QPushButton;
class QStackedWidget;
class QTabBar;

namespace NCL {
class Device;
}

namespace NvrConfig {

class CConfigPage;
class CNetworkPageWidget;
class CServerPage;

class CConfigFrame : public QDialog {
  Q_OBJECT

 public:
  CConfigFrame(NCL::ICiu& ciu, int32_t hUser, std::string strUserName, QWidget* pParent = nullptr);
  ~CConfigFrame() override;

  // Reads every block again and rebuilds the pages; the first group is shown. The result of the
  // load (0 or -1); after a failure the pages of an earlier load stay and save does nothing.
  int32_t LoadAll();
  void SelectNavButton(int32_t nButton);
  void Save();
  // A page changed a switch other pages read: the tab control's refresh for its message (reloads
  // the pages that depend on it, or rebuilds the page list), without a load from the device.
  void RefreshPages(uint32_t dwMessage);
  // Refills one page from copy A, when it exists (a dialog changed what it shows).
  void ReloadPage(int32_t nDialog);

  // Where the save's error messages go (a message box by default; tests record them).
  void SetErrorHandler(std::function<void(const std::string& strKey)> fnShowError);
  // Where the messages for the main view go (name changed, channel renamed).
  void SetMainViewPoster(std::function<void(uint32_t dwMessage, uintptr_t wParam)> fnPost);
  // The logged-in device (may be none): the camera image page plays its channels' live pictures
  // under the mask and motion areas.
  void SetDevice(const NCL::Device* pDevice);
  const NCL::Device* Device() const { return m_pDevice; }

  const CPageTabModel& Pages() const { return m_pages; }
  const CNavigationModel& Navigation() const { return m_navigation; }
  QPushButton* Button(int32_t nIndex) const { return m_apButtons[nIndex]; }
  QPushButton* CloseButton() const { return m_pCloseButton; }
  QTabBar* TabBar() const { return m_pTabBar; }
  QWidget* PageWidget(int32_t nDialog) const;
  QWidget* CurrentPage() const;
  CNetworkPageWidget* NetworkPage() const { return m_pNetworkPage; }
  // The user name of the control's login (the user page compares accounts with it).
  const std::string& UserName() const { return m_strUserName; }

 private:
  void VisitPage(const tagPageEntry& stPage);
  void ShowGroup(int32_t nGroup);
  void RefreshTabs();
  void UpdateButtonLooks();

  NCL::ICiu& m_ciu;
  const int32_t m_hUser;
  const std::string m_strUserName;
  const NCL::Device* m_pDevice = nullptr;
  CPageTabModel m_pages;
  CNavigationModel m_navigation;
  QPushButton* m_apButtons[CNavigationModel::kButtons] = {};
  QPushButton* m_pCloseButton = nullptr;
  QTabBar* m_pTabBar = nullptr;
  QStackedWidget* m_pStack = nullptr;
  std::map<int32_t, QWidget*> m_mapPages;  // dialog number -> page window (owned by the stack)
  std::map<int32_t, CConfigPage*> m_mapConfigPages;  // the pages with fields of their own
  CNetworkPageWidget* m_pNetworkPage = nullptr;
  CServerPage* m_pServerPage = nullptr;
  bool m_bFillingTabs = false;
  std::function<void(const std::string&)> m_fnShowError;
  std::function<void(uint32_t, uintptr_t)> m_fnPost;
};

// The name of the remote configuration dialog elsewhere in the suite.
using CCDeviceConfigDlg = CConfigFrame;

}  // namespace NvrConfig
