/*
 * Builds the configuration window and keeps its tab strip and page stack in step with two models,
 * m_navigation for the buttons and m_pages for the tabs. LoadAll reads the blocks, has VisitPage
 * create or refill the page windows and then selects the first button. A button click runs through
 * SelectNavButton, ShowGroup and RefreshTabs, while a tab change goes from the tab bar to the
 * model and the stack. Page windows are created once and reused by later loads. Save collects the
 * fields that pages keep outside the store and passes them to SaveAllConfig.
 */
#include "CConfigFrame.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "CCameraImagePageWidget.h"
#include "CConfigPage.h"
#include "CNetworkPageWidget.h"
#include "ConfigLoad.h"
#include "CServerPage.h"
#include "ConfigStore.h"
#include "DebugLogMessage.h"
#include "ConfigText.h"

namespace NvrConfig {

namespace {

// Dialog numbers of the pages the frame handles by their own class: Save reads fields of the
// network and server pages, and the camera image page is given the device. VisitPage casts by
// these numbers without a check, so each must match the class CreateConfigPage returns for it.
constexpr int32_t kNetworkPage = 401;
constexpr int32_t kServerPage = 382;
constexpr int32_t kCameraImagePage = 365;

struct tagButton {
  const char* pszKey;
  const char* pszDefault;
};
// The position in this table is the button number passed to SelectNavButton, so moving an entry
// puts its caption on another group. The save entry has to stay at kSaveButton.
const tagButton kButtons[CNavigationModel::kButtons] = {
    {"IDS_TABS_NAME_01", "System"},   {"IDS_TABS_NAME_02", "Camera"},     {"IDS_TABS_NAME_03", "Record"},
    {"IDS_TABS_NAME_04", "Network"},  {"IDS_TABS_NAME_05", "Alarm"},      {"IDS_TABS_NAME_06", "Exception"},
    {"IDS_TABS_NAME_07", "PTZ"},      {"IDS_TABS_NAME_08", "Disk"},       {"IDS_TABS_NAME_09", "Users"},
    {"IDS_TABS_NAME_10", "Device"},   {"IDS_TABS_NAME_11", "Functions"},  {"IDS_TABS_NAME_12", "Information"},
    {"IDS_TABS_09", "Save"},
};

class CFrameSink : public ISaveSink {
 public:
  // Holds references to the two functions, not copies, so they must outlive the sink. Pass
  // std::function objects that live on, as Save does with the frame's members; a lambda would be
  // converted to a temporary that is gone after construction.
  CFrameSink(const std::function<void(const std::string&)>& fnShow, const std::function<void(uint32_t, uintptr_t)>& fnPost)
      : m_fnShow(fnShow), m_fnPost(fnPost) {}
  void ShowError(const char* pszKey) override { m_fnShow(pszKey); }
  void PostToMainView(uint32_t dwMessage, uintptr_t wParam) override {
    // The poster is optional, and calling an empty std::function throws.
    if (m_fnPost) m_fnPost(dwMessage, wParam);
  }

 private:
  const std::function<void(const std::string&)>& m_fnShow;
  const std::function<void(uint32_t, uintptr_t)>& m_fnPost;
};

}  // namespace

// Creates the window without any pages; those come with LoadAll. The frame keeps a reference to
// ciu, which must therefore outlive it.
CConfigFrame::CConfigFrame(NCL::ICiu& ciu, int32_t hUser, std::string strUserName, QWidget* pParent)
    : QDialog(pParent), m_ciu(ciu), m_hUser(hUser), m_strUserName(std::move(strUserName)) {
  ApplyDialogCaption(*this, "IDD_DEVICE_CONFIG_DLG", QString::fromUtf8("系统配置"));
  auto* pLayout = new QHBoxLayout(this);
  auto* pColumn = new QVBoxLayout();
  for (int32_t n = 0; n < CNavigationModel::kButtons; ++n) {
    m_apButtons[n] = new QPushButton(LanguageText(kButtons[n].pszKey, QString::fromUtf8(kButtons[n].pszDefault)), this);
    m_apButtons[n]->setCheckable(true);
    m_apButtons[n]->setMinimumWidth(120);
    connect(m_apButtons[n], &QPushButton::clicked, this, [this, n] {
      if (n == CNavigationModel::kSaveButton) Save();
      else SelectNavButton(n);
    });
    pColumn->addWidget(m_apButtons[n]);
  }
  pColumn->addStretch(1);
  // The frame closes from its own button as from the title bar's close (the dialog's rejection:
  // Esc, the title bar and this button end it alike), also where no window manager gives it a
  // title bar.
  m_pCloseButton = new QPushButton(LanguageText("IDS_CLOSE", QStringLiteral("Close")), this);
  m_pCloseButton->setObjectName(QStringLiteral("CloseButton"));
  // Push buttons in a QDialog are auto-default, so Enter could press them; with this off, Enter
  // does not close the frame that way.
  m_pCloseButton->setAutoDefault(false);
  m_pCloseButton->setMinimumWidth(120);
  connect(m_pCloseButton, &QPushButton::clicked, this, &QWidget::close);
  pColumn->addWidget(m_pCloseButton);
  pLayout->addLayout(pColumn);
  auto* pRight = new QVBoxLayout();
  m_pTabBar = new QTabBar(this);
  m_pTabBar->setExpanding(false);
  m_pStack = new QStackedWidget(this);
  pRight->addWidget(m_pTabBar);
  pRight->addWidget(m_pStack, 1);
  pLayout->addLayout(pRight, 1);
  // Any change of the selected tab (mouse or keyboard) switches the page shown.
  connect(m_pTabBar, &QTabBar::currentChanged, this, [this](int nIndex) {
    // RefreshTabs sets the flag while it rebuilds the strip. The index is -1 when the bar has no
    // current tab.
    if (m_bFillingTabs || nIndex < 0) return;
    m_pages.SelectTab(nIndex);
    if (QWidget* pPage = CurrentPage()) m_pStack->setCurrentWidget(pPage);
  });
  // The key itself is given as the default text, so a message without a translation can still be
  // identified.
  m_fnShowError = [this](const std::string& strKey) {
    QMessageBox::critical(this, LanguageText("IDS_ERROR", QStringLiteral("Error")),
                          LanguageText(strKey.c_str(), QString::fromStdString(strKey)));
  };
  resize(760, 560);
}

CConfigFrame::~CConfigFrame() = default;

// The handler must be callable: LoadAll and the save's sink call it without testing it first.
void CConfigFrame::SetErrorHandler(std::function<void(const std::string&)> fnShowError) {
  m_fnShowError = std::move(fnShowError);
}

void CConfigFrame::SetMainViewPoster(std::function<void(uint32_t, uintptr_t)> fnPost) { m_fnPost = std::move(fnPost); }

// May be called before or after LoadAll: an existing camera image page gets the device here, a
// later one gets it from VisitPage. Only the pointer is kept, so the device must stay alive until
// another one or nullptr is set.
void CConfigFrame::SetDevice(const NCL::Device* pDevice) {
  m_pDevice = pDevice;
  auto it = m_mapConfigPages.find(kCameraImagePage);
  if (it != m_mapConfigPages.end()) static_cast<CCameraImagePageWidget*>(it->second)->SetDevice(m_pDevice);
}

int32_t CConfigFrame::LoadAll() {
  const int32_t nResult = LoadAllConfig(m_ciu, tagLoadContext{m_hUser, m_strUserName});
  if (nResult == 0) {
    m_pages.CreatePages(1, [this](const tagPageEntry& stPage) { VisitPage(stPage); });
  } else {
    // A failed load is told to the user with what failed; the frame still opens, with the pages
    // of an earlier load or none, and save stays without effect.
    m_fnShowError("IDS_STR_LOADCFG_FAILED");
  }
  // Also runs after a failed load, so every load ends on button 0 whatever was selected before.
  m_navigation = CNavigationModel();
  SelectNavButton(0);
  return nResult;
}

// Creates the page on its first visit and only refills it on later ones, so page pointers held
// elsewhere in the frame stay valid over a reload.
void CConfigFrame::VisitPage(const tagPageEntry& stPage) {
  if (m_mapPages.count(stPage.nDialog) != 0) {
    auto it = m_mapConfigPages.find(stPage.nDialog);
    if (it != m_mapConfigPages.end()) it->second->LoadPage();
    return;
  }
  QWidget* pPage = nullptr;
  if (CConfigPage* pConfigPage = CreateConfigPage(stPage.nDialog, m_pStack)) {
    pConfigPage->LoadPage();
    m_mapConfigPages[stPage.nDialog] = pConfigPage;
    if (stPage.nDialog == kNetworkPage) m_pNetworkPage = static_cast<CNetworkPageWidget*>(pConfigPage);
    if (stPage.nDialog == kServerPage) m_pServerPage = static_cast<CServerPage*>(pConfigPage);
    if (stPage.nDialog == kCameraImagePage) static_cast<CCameraImagePageWidget*>(pConfigPage)->SetDevice(m_pDevice);
    pPage = pConfigPage;
  } else {
    // Every dialog of the page list has its window; a number without one gets no tab content.
    NVR_DEBUG_LOG << "no page window for dialog " + std::to_string(stPage.nDialog);
    // With no entry in m_mapPages, CurrentPage returns nullptr for this page, RefreshTabs hides
    // the stack, and the next visit tries to create it again.
    return;
  }
  pPage->setObjectName(QStringLiteral("page%1").arg(stPage.nDialog));
  m_pStack->addWidget(pPage);
  m_mapPages[stPage.nDialog] = pPage;
}

QWidget* CConfigFrame::PageWidget(int32_t nDialog) const {
  auto it = m_mapPages.find(nDialog);
  return it == m_mapPages.end() ? nullptr : it->second;
}

// Searches only the tabs of the group shown. Returns nullptr when none has the current key or when
// its page has no window.
QWidget* CConfigFrame::CurrentPage() const {
  for (const tagPageEntry* pPage : m_pages.Tabs())
    if (pPage->nKey == m_pages.CurrentPageKey()) return PageWidget(pPage->nDialog);
  return nullptr;
}

void CConfigFrame::ShowGroup(int32_t nGroup) {
  m_pages.ShowTabGroup(nGroup);
  RefreshTabs();
}

void CConfigFrame::RefreshTabs() {
  // Removing and adding tabs makes the bar emit currentChanged by itself. If the model stands on
  // tab 2, adding the first tab would report index 0, and without the flag SelectTab(0) would
  // overwrite the 2 before it is read below.
  m_bFillingTabs = true;
  while (m_pTabBar->count() > 0) m_pTabBar->removeTab(0);
  for (const tagPageEntry* pPage : m_pages.Tabs())
    m_pTabBar->addTab(LanguageText(pPage->pszTabKey, QString::fromUtf8(pPage->pszCaption)));
  m_pTabBar->setCurrentIndex(m_pages.CurrentTabIndex());
  m_bFillingTabs = false;
  QWidget* pPage = CurrentPage();
  // A stacked widget keeps showing its last page, so without hiding it a tab that has no window
  // would appear with another tab's page.
  m_pStack->setVisible(pPage != nullptr);
  if (pPage != nullptr) m_pStack->setCurrentWidget(pPage);
}

// The model picks one of two ways for the message: visiting pages, which may create them, or
// reloading single pages, where one that does not exist is skipped. The tabs are rebuilt
// afterwards because the page list may have changed.
void CConfigFrame::RefreshPages(uint32_t dwMessage) {
  m_pages.OnRefreshPage(
      dwMessage, [this](const tagPageEntry& stPage) { VisitPage(stPage); },
      [this](int32_t nDialog) {
        auto it = m_mapConfigPages.find(nDialog);
        if (it != m_mapConfigPages.end()) it->second->LoadPage();
      });
  RefreshTabs();
}

void CConfigFrame::ReloadPage(int32_t nDialog) {
  auto it = m_mapConfigPages.find(nDialog);
  if (it != m_mapConfigPages.end()) it->second->LoadPage();
}

void CConfigFrame::SelectNavButton(int32_t nButton) {
  m_navigation.SelectNavButton(nButton, [this](int32_t nGroup) { ShowGroup(nGroup); });
  UpdateButtonLooks();
}

// A click toggles a checkable button by itself, so clicking the selected one would leave it
// unchecked. Setting every button from the model corrects that.
void CConfigFrame::UpdateButtonLooks() {
  for (int32_t n = 0; n < CNavigationModel::kButtons; ++n) m_apButtons[n]->setChecked(m_navigation.IsSelected(n));
}

void CConfigFrame::Save() {
  SelectNavButton(CNavigationModel::kSaveButton);
  // Parts whose page was never created keep their defaults. The other pages need no step here, as
  // they write their edits to copy A themselves.
  tagSaveInput stInput;
  if (m_pNetworkPage != nullptr) stInput.stNetwork = m_pNetworkPage->Input();
  // The two server address edits go into copy A with the save, as typed.
  if (m_pServerPage != nullptr)
    stInput.stServers = tagServerInput{m_pServerPage->m_pCentre->text().toStdString(), m_pServerPage->m_pAlarm->text().toStdString()};
  CFrameSink sink(m_fnShowError, m_fnPost);
  SaveAllConfig(m_ciu, m_hUser, stInput, sink);
}

}  // namespace NvrConfig
