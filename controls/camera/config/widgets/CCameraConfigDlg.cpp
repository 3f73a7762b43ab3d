/*
 * Runs the camera's configuration window: group buttons on the left, the group's tabs on top and a
 * stack of pages below. A group button goes through the frame model to ShowGroup, where the tab
 * model calls VisitPage to build a page or refresh one already built, and ShowTabs then copies the
 * tab model's state into the tab bar and the stack. The pages share m_tabs and the mirror of the
 * camera's settings, and Save hands everything to SaveAllConfig. The functions at the end open,
 * reuse or reload the dialog for its callers.
 */
#include "CCameraConfigDlg.h"

#include <QBitmap>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

#include "CCommonPageWidget.h"
#include "CAlarmPagesWidgets.h"
#include "CDeviceSysPageWidget.h"
#include "CPtzPageWidget.h"
#include "CServerPageWidget.h"
#include "CNetworkPageWidget.h"
#include "CFunctionsPageWidget.h"
#include "CRecordPagesWidgets.h"
#include "CRecordSchedulePageWidget.h"
#include "CStreamPagesWidgets.h"
#include "CUserPagesWidgets.h"
#include "CStorageInfoWidgets.h"
#include "CWifiPageWidget.h"
#include "CWidgetTextTarget.h"
#include "LanguageDoc.h"
#include "CAreaDialogs.h"
#include "CMaintainPage.h"
#include "CImagePageWidget.h"
#include "CameraConfigTexts.h"

namespace CameraConfig {

namespace {

// The pages of the other parts of the dialog show their caption until they are built.
QWidget* PlaceholderPage(const tagCameraPage& stPage, QWidget* pParent) {
  auto* pPage = new QWidget(pParent);
  // The object name carries the page's class, so that a placeholder can still be told apart by
  // name.
  pPage->setObjectName(QString::fromUtf8(stPage.pszClass));
  auto* pLayout = new QVBoxLayout(pPage);
  auto* pLabel = new QLabel(ConfigText(stPage.pszTitleKey), pPage);
  pLabel->setAlignment(Qt::AlignCenter);
  pLayout->addWidget(pLabel);
  return pPage;
}

}  // namespace

// Without a clock from the caller, the common page gets the system time. The device is set before
// the first group is shown, because both the buttons and the tabs depend on it.
CCameraConfigDlg::CCameraConfigDlg(IConfigLink& link, const tagCameraDevice& stDevice, QWidget* pParent,
                                   CCommonPageModel::FnNow fnNow)
    : QDialog(pParent), m_tabs(m_mirror, link, *this), m_fnNow(fnNow ? std::move(fnNow) : [] { return std::time(nullptr); }) {
  setWindowTitle(ConfigText("IDD_DEVICE_CONFIG_DLG"));
  resize(928, 632);
  m_tabs.SetDevice(stDevice);

  auto* pLayout = new QHBoxLayout(this);
  auto* pColumn = new QVBoxLayout;
  pColumn->setSpacing(0);
  // The list depends on the device's alarm inputs and storage, so some indexes may have no button;
  // Button() returns null for those.
  for (const auto& stButton : CCameraFrameModel::Buttons(stDevice.byAlarmInputs != 0, stDevice.HasStorage())) {
    auto* pButton = new QPushButton(ConfigText(stButton.pszTextKey), this);
    pButton->setObjectName(QString::fromUtf8(stButton.pszBitmapKey));
    // The group's picture from the skin beside its text; white is the picture's mask.
    QPixmap picture;
    // A picture that cannot be loaded is no error: the button then shows its text alone.
    if (NvrCommon::LoadBitmap(NvrCommon::LanguageDoc(), stButton.pszBitmapKey, NvrCommon::kNvrTextModule, picture) &&
        !picture.isNull()) {
      picture.setMask(picture.createMaskFromColor(Qt::white));
      pButton->setIcon(picture);
      pButton->setIconSize(QSize(24, 24));
    }
    pButton->setCheckable(true);
    // The highlight alone says which group is shown.
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setFixedSize(126, CCameraFrameModel::kButtonHeight);
    // Copied out because the click handler outlives stButton, which lasts for one turn of the
    // loop.
    const int32_t nIndex = stButton.nIndex;
    connect(pButton, &QPushButton::clicked, this, [this, nIndex] {
      if (nIndex == CCameraFrameModel::kSaveButton) {
        Save();
      } else {
        SelectNavButton(nIndex);
      }
    });
    m_mapButtons[nIndex] = pButton;
    pColumn->addWidget(pButton);
  }
  pColumn->addStretch(1);
  pLayout->addLayout(pColumn);

  auto* pRight = new QVBoxLayout;
  m_pTabBar = new QTabBar(this);
  m_pTabBar->setExpanding(false);
  m_pStack = new QStackedWidget(this);
  pRight->addWidget(m_pTabBar);
  pRight->addWidget(m_pStack, 1);
  pLayout->addLayout(pRight, 1);
  connect(m_pTabBar, &QTabBar::currentChanged, this, [this](int nIndex) {
    // Filling the bar also emits currentChanged. Without this check, ShowTabs would report its own
    // changes as clicks and call itself again.
    if (m_bFillingTabs) return;
    m_tabs.ClickTab(nIndex);
    ShowTabs();
  });

  // Comes last because showing a group needs the tab bar, the stack and the buttons to be there.
  SelectNavButton(0);
}

// The frame goes with its window: the pages are forgotten and the mirror of this login wiped.
CCameraConfigDlg::~CCameraConfigDlg() { m_tabs.DestroyPages(); }

QPushButton* CCameraConfigDlg::Button(int32_t nIndex) const {
  auto it = m_mapButtons.find(nIndex);
  return it != m_mapButtons.end() ? it->second : nullptr;
}

// Null for a page not built yet; pages are made only when VisitPage is asked to create them.
QWidget* CCameraConfigDlg::PageWidget(int32_t nPageId) const {
  auto it = m_mapPages.find(nPageId);
  return it != m_mapPages.end() ? it->second : nullptr;
}

QWidget* CCameraConfigDlg::CurrentPage() const { return m_pStack->currentWidget(); }

// The frame model decides whether the group is shown. The looks are updated in either case, since
// the click has already toggled the button.
void CCameraConfigDlg::SelectNavButton(int32_t nIndex) {
  m_frame.SelectNavButton(nIndex, [this](int32_t nGroup) { ShowGroup(nGroup); });
  UpdateButtonLooks();
}

// Shows the first group again for the given device. Unlike Reload, it does not wipe the mirror
// itself, so settings already read can be used again.
void CCameraConfigDlg::Reopen(const tagCameraDevice& stDevice) {
  m_tabs.SetDevice(stDevice);
  SelectNavButton(0);
}

void CCameraConfigDlg::Reload(const tagCameraDevice& stDevice) {
  // Loads go by what the mirror holds: a wiped mirror is read again group by group, as in a
  // dialog just opened; the pages built keep their windows and show what is read.
  m_mirror.Wipe();
  // Must follow the wipe and come before the first group is shown, so that the pages load for this
  // device into an empty mirror.
  m_tabs.SetDevice(stDevice);
  SelectNavButton(0);
}

// The frame model gets two actions, showing a group and saving, and decides which of them run. If
// it does not run the save, the result stays 0.
int32_t CCameraConfigDlg::Save() {
  int32_t nResult = 0;
  m_frame.OnSave([this](int32_t nGroup) { ShowGroup(nGroup); },
                 [&] {
                   tagSaveInput stInput;
                   // The network and Wi-Fi pages hold input that is taken from their controls at
                   // save time. A page never opened has no controls, and its part of stInput stays
                   // at its default.
                   if (m_pNetworkPage) stInput.stNetwork = m_pNetworkPage->Model().Controls();
                   if (m_pWifiPage) stInput.stWifi = m_pWifiPage->Controls();
                   stInput.fnRefreshImageModePage = [this] {
                     // The image mode page is refreshed only if it has been built.
                     if (auto it = m_mapRefresh.find(PageId::kImageMode); it != m_mapRefresh.end()) it->second();
                   };
                   nResult = SaveAllConfig(m_tabs, stInput);
                 });
  // Save is a checkable button too, so its click left it down; this puts the highlight back on the
  // current group.
  UpdateButtonLooks();
  return nResult;
}

// Lets a page's change reach the others. The tab model turns the message into page visits and
// refreshes, and the tabs are then filled again because their set may have changed.
void CCameraConfigDlg::PostRefresh(uint32_t dwMessage) {
  m_tabs.OnRefreshPage(
      dwMessage, [this](const tagCameraPage& stPage, bool bCreate) { VisitPage(stPage, bCreate); },
      [this](int32_t nPageId) {
        auto it = m_mapRefresh.find(nPageId);
        if (it != m_mapRefresh.end()) it->second();
      });
  ShowTabs();
}

// With bCreate false, a built page only reads its values again, and a page without a refresh, such
// as a placeholder, is left alone. With bCreate true, the page is built, put on the stack and
// entered in m_mapPages.
void CCameraConfigDlg::VisitPage(const tagCameraPage& stPage, bool bCreate) {
  if (!bCreate) {
    auto it = m_mapRefresh.find(stPage.nPageId);
    if (it != m_mapRefresh.end()) it->second();
    return;
  }
  QWidget* pPage = nullptr;
  // Each built page with its refresh; the pages of the other parts of the dialog show their
  // caption until they are built.
  const auto add = [&](auto* pWidget) {
    pPage = pWidget;
    // The pointer is captured by value because the refresh outlives this call. The lambda is
    // generic, so the page classes need no common base, only a Refresh() method.
    m_mapRefresh[stPage.nPageId] = [pWidget] { pWidget->Refresh(); };
  };
  switch (stPage.nPageId) {
    case PageId::kCommon:
      m_pCommonPage = new CCommonPageWidget(m_tabs, m_fnNow, m_pStack);
      add(m_pCommonPage);
      break;
    case PageId::kNetwork:
      m_pNetworkPage = new CNetworkPageWidget(m_tabs, m_pStack);
      add(m_pNetworkPage);
      break;
    case PageId::kWifi:
      m_pWifiPage = new CWifiPageWidget(m_tabs, m_pStack);
      add(m_pWifiPage);
      break;
    case PageId::kAlarmIn: add(new CAlarmInPageWidget(m_tabs, m_pStack)); break;
    case PageId::kAlarmOut: add(new CAlarmOutPageWidget(m_tabs, m_pStack)); break;
    case PageId::kException: add(new CExceptionPageWidget(m_tabs, m_pStack)); break;
    case PageId::kUsers: add(new CUserPageWidget(m_tabs, m_pStack)); break;
    case PageId::kOnlineUsers: add(new COnlineUsersWidget(m_tabs, m_pStack)); break;
    case PageId::kRecordBase: {
      auto* pRecord = new CRecordPageWidget(eRecordPage::eBase, m_tabs, m_pStack);
      pRecord->SetRoiDialog([this](int32_t, const std::vector<uint8_t>& vecRecord) {
        // The channel is asked for when the ROI dialog opens, not when the page is built; without
        // fnChannel the dialog gets none.
        return RunRoiAreaDialog(this, m_tabs.Device().fnChannel ? m_tabs.Device().fnChannel() : nullptr, vecRecord);
      });
      add(pRecord);
      break;
    }
    case PageId::kManualRecord: add(new CRecordPageWidget(eRecordPage::eManual, m_tabs, m_pStack)); break;
    case PageId::kRecordEvent: add(new CRecordPageWidget(eRecordPage::eEvent, m_tabs, m_pStack)); break;
    case PageId::kHdNet: add(new CHdNetPageWidget(m_tabs, m_pStack)); break;
    case PageId::kSubStream: add(new CSubStreamPageWidget(m_tabs, m_pStack)); break;
    case PageId::kSchedule: add(new CRecordSchedulePageWidget(m_tabs, m_pStack)); break;
    case PageId::kCustom:
      // This page gets PostRefresh as a callback, so that its changes can update the other pages
      // and the tabs.
      add(new CFunctionsPageWidget(m_tabs, [this](uint32_t dwMessage) { PostRefresh(dwMessage); }, m_pStack));
      break;
    case PageId::kServer: add(new CServerPageWidget(m_tabs, NCL::Ciu(), m_pStack)); break;
    case PageId::kDeviceSys: add(new CDeviceSysPageWidget(m_tabs, NCL::Ciu(), m_pStack)); break;
    case PageId::kPtz: add(new CPtzPageWidget(m_tabs, m_pStack)); break;
    case PageId::kInfo: add(new CInfoBasePageWidget(m_tabs, m_pStack)); break;
    case PageId::kDeviceStatus: add(new CDeviceStatusPageWidget(m_tabs, m_pStack)); break;
    case PageId::kLog: add(new CLogPageWidget(m_tabs, m_pStack)); break;
    case PageId::kDisk: add(new CDiskListPageWidget(m_tabs, m_pStack)); break;
    case PageId::kDiskGroup: add(new CDiskPartitionPageWidget(m_tabs, m_pStack)); break;
    case PageId::kImage: add(new CImagePageWidget(m_tabs, m_pStack)); break;
    case PageId::kImageMode: add(new CImageModePageWidget(m_tabs, m_pStack)); break;
    case PageId::kMaintain: {
      // The NVR edition's page over the working copy of block 131, which holds the unit's 44-byte
      // record: the page edits its own copy, loaded from the working copy and stored back after
      // each edit, so a load writes nothing.
      auto pBlock = std::make_shared<MaintenanceStruct>();
      // The record is cleared before the copy, so a working copy of another size shows as an empty
      // record and not as old values.
      const auto load = [this, pBlock] {
        const std::vector<uint8_t>& vecWorking = m_mirror.Working(eBlock::eMaintenance);
        *pBlock = MaintenanceStruct{};
        if (vecWorking.size() == sizeof(MaintenanceStruct)) std::memcpy(pBlock.get(), vecWorking.data(), sizeof *pBlock);
      };
      load();
      auto* pMaintain = new NvrConfig::CMaintainPage(
          m_pStack, [pBlock]() -> MaintenanceStruct& { return *pBlock; },
          [this, pBlock] {
            std::vector<uint8_t>& vecWorking = m_mirror.Working(eBlock::eMaintenance);
            // The same size check guards the way back: a block of another size is not written to.
            if (vecWorking.size() == sizeof(MaintenanceStruct)) std::memcpy(vecWorking.data(), pBlock.get(), sizeof *pBlock);
          });
      pMaintain->LoadPage();
      pPage = pMaintain;
      // This page has LoadPage() and no Refresh(), so it is entered without add. The copy must be
      // loaded first, or the page would show the old record again.
      m_mapRefresh[stPage.nPageId] = [pMaintain, load] {
        load();
        pMaintain->LoadPage();
      };
      break;
    }
    default: pPage = PlaceholderPage(stPage, m_pStack); break;
  }
  m_pStack->addWidget(pPage);
  m_mapPages[stPage.nPageId] = pPage;
}

void CCameraConfigDlg::ShowGroup(int32_t nGroup) {
  m_tabs.ShowGroup(nGroup, [this](const tagCameraPage& stPage, bool bCreate) { VisitPage(stPage, bCreate); });
  ShowTabs();
}

void CCameraConfigDlg::ShowTabs() {
  // Removing, adding and selecting tabs would otherwise count as clicks; the flag is cleared only
  // after the current tab is set.
  m_bFillingTabs = true;
  while (m_pTabBar->count() > 0) m_pTabBar->removeTab(0);
  for (const tagCameraPage* pPage : m_tabs.Tabs()) m_pTabBar->addTab(ConfigText(TitleKeyOf(*pPage, m_tabs.Device())));
  const int32_t nCurrent = m_tabs.CurrentTabIndex();
  if (nCurrent >= 0) m_pTabBar->setCurrentIndex(nCurrent);
  m_bFillingTabs = false;
  // With no current tab, or a current page not yet built, the stack keeps the page it is showing.
  if (QWidget* pPage = nCurrent >= 0 ? PageWidget(m_tabs.CurrentPageId()) : nullptr) m_pStack->setCurrentWidget(pPage);
}

void CCameraConfigDlg::UpdateButtonLooks() {
  // setChecked does not emit clicked, so this cannot start another group change.
  for (const auto& [nIndex, pButton] : m_mapButtons) pButton->setChecked(nIndex == CCameraFrameModel::Current());
}

void CCameraConfigDlg::ShowMessage(const std::string& strTextKey, const std::string& strCaptionKey, eIcon eKind,
                                   const std::string& strArgument) {
  // An installed handler takes the place of the message box and gets the two keys only, without
  // the icon kind or the argument. Nothing then waits for the user.
  if (m_fnMessage) {
    m_fnMessage(strTextKey, strCaptionKey);
    return;
  }
  const QMessageBox::Icon eIconKind = eKind == eIcon::eError     ? QMessageBox::Critical
                                      : eKind == eIcon::eWarning ? QMessageBox::Warning
                                                                 : QMessageBox::Information;
  QMessageBox box(eIconKind, ConfigText(strCaptionKey), ConfigMessageText(strTextKey, strArgument), QMessageBox::Ok,
                  this);
  box.exec();
}

void CCameraConfigDlg::PostToMainView(uint32_t dwMessage, uintptr_t wParam) {
  // Without a receiver the message is dropped.
  if (m_fnPost) m_fnPost(dwMessage, wParam);
}

// A modal call returns null once the dialog has been closed and deleted. Otherwise the dialog is
// shown and returned, but it deletes itself on closing, so a caller that keeps the pointer must
// watch for that.
CCameraConfigDlg* OpenCameraConfigDialog(const NCL::DVSADevice& device, std::function<bool()> fnHasStorage,
                                         QWidget* pParent, bool bModal) {
  auto* pDialog = new CCameraConfigDlg(CCiuConfigLink::Real(), CameraDeviceOf(device, std::move(fnHasStorage)), pParent);
  if (bModal) {
    pDialog->exec();
    delete pDialog;
    return nullptr;
  }
  pDialog->setAttribute(Qt::WA_DeleteOnClose);
  pDialog->show();
  return pDialog;
}

// Keeps to one dialog for each owner by looking among the owner's direct children. A dialog found
// there is reopened for the device, and link and fnNewWindow are then not used. Without an owner,
// each call makes a new window.
CCameraConfigDlg* ShowToolBarConfigDialog(IConfigLink& link, const tagCameraDevice& stDevice, QWidget* pOwner,
                                          const std::function<void(CCameraConfigDlg&)>& fnNewWindow) {
  CCameraConfigDlg* pDialog =
      pOwner != nullptr ? pOwner->findChild<CCameraConfigDlg*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (pDialog != nullptr) {
    pDialog->Reopen(stDevice);
  } else {
    pDialog = new CCameraConfigDlg(link, stDevice, pOwner);
    pDialog->setAttribute(Qt::WA_DeleteOnClose);
    // Runs for a new window only and before it is shown, so the caller can set it up in time.
    if (fnNewWindow) fnNewWindow(*pDialog);
  }
  if (pOwner != nullptr && pOwner->window() != nullptr) {
    // Centred over the owner's window at every opening, measured at the size it shows with: once
    // polished, its layout may make it larger than the size it was given.
    pDialog->ensurePolished();
    if (QLayout* pLayout = pDialog->layout()) pLayout->activate();
    QRect rcDialog(QPoint(), pDialog->size());
    // For an owner window of 1200 by 800 at (100, 100) and a dialog of 928 by 632, the top left
    // corner comes to about (236, 184).
    rcDialog.moveCenter(pOwner->window()->geometry().center());
    pDialog->setGeometry(rcDialog);
  }
  pDialog->show();
  // Needed for a reused dialog, which may be open behind other windows, where show() alone would
  // change nothing.
  pDialog->raise();
  pDialog->activateWindow();
  return pDialog;
}

// Reloads a dialog that is already there and never opens one; false tells the caller that the
// owner has none. The window is not raised or moved.
bool ReloadToolBarConfigDialog(const tagCameraDevice& stDevice, QWidget* pOwner) {
  CCameraConfigDlg* pDialog =
      pOwner != nullptr ? pOwner->findChild<CCameraConfigDlg*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (pDialog == nullptr) return false;
  pDialog->Reload(stDevice);
  return true;
}

}  // namespace CameraConfig
