// The camera control's windows against the virtual camera through the real libKestoCIU.so: the
// login with the camera's blocks, the live cells, and the PTZ codes reaching the device.

#include <dlfcn.h>
#include <gtest/gtest.h>


#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QThreadPool>
#include <QPushButton>
#include <QTreeWidget>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CCameraConfigDlg.h"
#include "CCameraCtlWindow.h"
#include "CCommonPageWidget.h"
#include "CImagePageWidget.h"
#include "CSelectFontDlg.h"
#include "ComponentTable.h"
#include "CCameraDevice.h"
#include "CCameraMainView.h"
#include "CCameraPtzPanelWidget.h"
#include "CLiveGridWidget.h"
#include "CLoginForm.h"
#include "CVideoSurface.h"
#include "CVirtualDevice.h"
#include "DeviceManager.h"
#include "LanguageDoc.h"
#include "RealUnitSupport.h"

namespace {

class CCameraRealUnitTest : public StorageTest::CRealUnitTest {
 protected:
  DeviceSim::tagDeviceSettings DeviceSettings() const override {
    DeviceSim::tagDeviceSettings stSettings = CRealUnitTest::DeviceSettings();
    stSettings.eType = DeviceSim::eDeviceType::eIpc;
    stSettings.dwModel = 114;
    return stSettings;
  }
  void SetUp() override {
    CRealUnitTest::SetUp();
    CameraCore::ForgetDeviceStorage();
    CameraCore::SetPreviewStreamKind(CameraCore::eStreamKind::eMain);
    const std::string strModule = QUILLON_PATH;
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strModule.substr(0, strModule.rfind('/')) + "/Config_EN/ChinesePRC.xml"));
  }
  void TearDown() override {
    m_pWindow.reset();
    NvrShell::DeviceManager::Instance().LogoutAll();
    CRealUnitTest::TearDown();
    // The pictures were scaled on Qt's pool threads, which idle for 30 s before they end: they
    // end here, before the process does.
    QThreadPool::globalInstance()->waitForDone();
  }

  std::unique_ptr<CameraShell::CCameraCtlWindow> m_pWindow;
};

NVR_REAL_TEST(CCameraRealUnitTest, LoginLiveCellsAndPtzOnTheVirtualCamera) {
  m_pWindow = std::make_unique<CameraShell::CCameraCtlWindow>();
  m_pWindow->resize(1024, 700);
  m_pWindow->SetDeviceAddress("127.0.0.1");
  std::vector<QString> vecMessages;
  m_pWindow->LoginForm()->SetMessageSink([&](const QString&, const QString& strText) { vecMessages.push_back(strText); });
  // No web server answers here: the port is typed, and only the start reports the silence.
  m_pWindow->LoginForm()->SetPortAnswerRequired(false);
  m_pWindow->show();
  m_pWindow->findChild<QLineEdit*>("Password")->setText(kPassword);
  m_pWindow->findChild<QLineEdit*>("Port")->setText(QString::number(m_pDevice->GetPort()));
  m_pWindow->findChild<QPushButton*>("LoginButton")->click();
  ASSERT_NE(nullptr, m_pWindow->MainView()) << (vecMessages.empty() ? "" : vecMessages.back().toStdString());
  CameraShell::CCameraMainView& view = *m_pWindow->MainView();
  auto* pCamera = dynamic_cast<CameraCore::CCameraDevice*>(NvrShell::DeviceManager::Instance().GetDevice(1));
  ASSERT_NE(nullptr, pCamera);
  EXPECT_EQ(114, pCamera->GetModel());
  EXPECT_EQ(2, pCamera->GetCameraKind());
  EXPECT_EQ(4, pCamera->GetChannelCount());
  EXPECT_EQ(4, view.Tree()->topLevelItem(0)->childCount());
  EXPECT_TRUE(CameraCore::DeviceHasStorage());

  view.OpenAll();
  NvrShell::CLiveGridWidget& grid = *view.Grid();
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(i, grid.Controller().CellOfChannel(i)) << i;
  // Pictures reach every cell's player window.
  EXPECT_TRUE(StorageTest::WaitUntil([&] {
    for (int32_t i = 0; i < 4; ++i) {
      if (grid.Cell(i)->Player()->shownFrameCount() == 0) return false;
    }
    return true;
  }));
  // They are the camera's decoded pictures: of the stream's size, and drawn with many colours.
  for (int32_t i = 0; i < 4; ++i) {
    Platform::CVideoSurface& player = *grid.Cell(i)->Player();
    EXPECT_FALSE(player.currentFrameSize().isEmpty()) << i;
    const QImage shown = player.grab().toImage();
    std::set<QRgb> setColours;
    for (int y = 0; y < shown.height(); y += 4) {
      for (int x = 0; x < shown.width(); x += 4) setColours.insert(shown.pixel(x, y));
    }
    EXPECT_GT(setColours.size(), 50u) << i;
  }

  // The panel steers the selected cell's channel; each code reaches the device.
  CameraShell::CCameraPtzPanelWidget& panel = *view.PtzPanel();
  ASSERT_TRUE(panel.isEnabled());
  struct tagCase {
    int32_t nButton;
    int32_t nValue;
    uint32_t dwCode;
    uint32_t dwFirst;
  };
  const tagCase aCases[] = {{1202, 1, 24, 1}, {8000, 4500 + 65535, 71, 4500}, {8002, 3 + 65535, 73, 3}};
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(c.dwCode);
    const uint32_t dwBefore = m_pDevice->State().RemoteState().dwPtzCount;
    ASSERT_TRUE(panel.OnActionPress(c.nButton, c.nValue));
    ASSERT_TRUE(StorageTest::WaitUntil([&] { return m_pDevice->State().RemoteState().dwPtzCount > dwBefore; }));
    const auto stLast = m_pDevice->State().RemoteState().stLastPtz;
    EXPECT_EQ(c.dwCode, stLast.dwCommand);
    EXPECT_EQ(c.dwFirst, stLast.adwParam[0]);
  }
  view.CloseAll();
  EXPECT_EQ(-1, grid.Controller().CellOfChannel(0));
}

// The desktop program's entry as it calls it, in a process of its own: the module logs in to the
// camera, runs its configuration dialog modally and logs out when it is closed.
class CQuillonShowDialogTest : public CCameraRealUnitTest {};

NVR_REAL_TEST(CQuillonShowDialogTest, ShowDialogRunsTheCamerasConfigurationDialog) {
  void* pModule = dlopen(QUILLON_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, pModule) << dlerror();
  using ShowDialogFunction = int (*)(const char*, const char*, const char*, int);
  auto pfnShowDialog = reinterpret_cast<ShowDialogFunction>(dlsym(pModule, "ShowDialog"));
  ASSERT_NE(nullptr, pfnShowDialog);
  std::vector<std::string> vecShown;
  // Whatever shows modally is noted by its class and closed from inside its loop.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (pDialog == nullptr) return;
    vecShown.push_back(pDialog->metaObject()->className());
    pDialog->reject();
  });
  closer.start(20);
  EXPECT_EQ(0, pfnShowDialog("127.0.0.1", "admin", kPassword, static_cast<int>(m_pDevice->GetPort())));
  closer.stop();
  ASSERT_FALSE(vecShown.empty());
  EXPECT_EQ("CameraConfig::CCameraConfigDlg", vecShown.front());
  EXPECT_TRUE(m_pDevice->LoggedInSessions().empty()) << "ShowDialog logs out when the dialog closes";
}

// The control as a page hosts it, through the module's own class: its login form, its tool bar
// and the windows the tool bar opens. The module's windows are of the classes this program knows;
// only their widgets and plain members are used from here.
class CQuillonControlTest : public CCameraRealUnitTest {
 protected:
  void SetUp() override {
    CCameraRealUnitTest::SetUp();
    // A box the module shows modally is noted and closed, so a case fails instead of waiting.
    QObject::connect(&m_closer, &QTimer::timeout, [this] {
      auto* pModal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (pModal == nullptr) return;
      m_vecModal.push_back(pModal->metaObject()->className());
      pModal->reject();
    });
    m_closer.start(20);
  }
  void TearDown() override {
    m_closer.stop();
    EXPECT_TRUE(m_vecModal.empty()) << "a modal window came up: " << m_vecModal.front();
    // The window goes with the object, and the module stops (it logs out what is left).
    delete m_pObject;
    m_pObject = nullptr;
    CCameraRealUnitTest::TearDown();
  }
  // The module's control window, logged in to the virtual camera; messages are noted, never shown.
  CameraShell::CCameraMainView* LogIn() {
    void* pModule = dlopen(QUILLON_PATH, RTLD_NOW | RTLD_LOCAL);
    if (pModule == nullptr) return nullptr;
    using GetTable = const Component::tagClassTable* (*)();
    auto pfnGetTable = reinterpret_cast<GetTable>(dlsym(pModule, KESTO_COMPONENT_TABLE_EXPORT));
    if (pfnGetTable == nullptr) return nullptr;
    m_pObject = pfnGetTable()->pClasses[0].pfnCreate();
    auto* pWindow = static_cast<CameraShell::CCameraCtlWindow*>(m_pObject->CreateControlWindow(nullptr));
    pWindow->resize(1024, 700);
    pWindow->SetDeviceAddress("127.0.0.1");
    NvrShell::CLoginForm* pForm = pWindow->LoginForm();
    pForm->SetMessageSink([this](const QString&, const QString& strText) { m_vecMessages.push_back(strText); });
    // No web server answers here: the port is typed.
    pForm->SetPortAnswerRequired(false);
    pWindow->show();
    pWindow->findChild<QLineEdit*>("Password")->setText(kPassword);
    pWindow->findChild<QLineEdit*>("Port")->setText(QString::number(m_pDevice->GetPort()));
    pWindow->findChild<QPushButton*>("LoginButton")->click();
    CameraShell::CCameraMainView* pView = pWindow->MainView();
    if (pView != nullptr) {
      pView->SetMessageSink([this](const QString&, const QString& strText) { m_vecMessages.push_back(strText); });
    }
    return pView;
  }
  static QPushButton* ToolButton(QWidget& view, int nId) {
    for (QPushButton* pButton : view.findChildren<QPushButton*>()) {
      if (pButton->property("toolId").toInt() == nId) return pButton;
    }
    return nullptr;
  }
  // The owner's direct child windows of one class.
  static std::vector<QWidget*> WindowsOf(QWidget& owner, const char* pszClass) {
    std::vector<QWidget*> vecWindows;
    for (QDialog* pDialog : owner.findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (std::string(pDialog->metaObject()->className()) == pszClass) vecWindows.push_back(pDialog);
    }
    return vecWindows;
  }
  template <typename TWidget>
  static TWidget* PageOf(QWidget& dialog, const char* pszClass) {
    for (QWidget* pWidget : dialog.findChildren<QWidget*>()) {
      if (std::string(pWidget->metaObject()->className()) == pszClass) return static_cast<TWidget*>(pWidget);
    }
    return nullptr;
  }

  Component::IComponentObject* m_pObject = nullptr;
  std::vector<QString> m_vecMessages;
  QTimer m_closer;
  std::vector<std::string> m_vecModal;
};

NVR_REAL_TEST(CQuillonControlTest, TheToolBarKeepsOneConfigurationDialogAndItsRenamesReachTheTree) {
  CameraShell::CCameraMainView* pView = LogIn();
  ASSERT_NE(nullptr, pView) << (m_vecMessages.empty() ? "" : m_vecMessages.back().toStdString());
  QPushButton* pConfigure = ToolButton(*pView, 1000);
  ASSERT_NE(nullptr, pConfigure);
  pConfigure->click();
  std::vector<QWidget*> vecDialogs = WindowsOf(*pView, "CameraConfig::CCameraConfigDlg");
  ASSERT_EQ(1u, vecDialogs.size());
  auto* pDialog = static_cast<CameraConfig::CCameraConfigDlg*>(vecDialogs[0]);
  std::vector<std::string> vecDialogMessages;
  pDialog->SetMessageHandler([&](const std::string& strText, const std::string&) { vecDialogMessages.push_back(strText); });
  // A second click shows the same window again, on the System group.
  pDialog->findChild<QPushButton*>("IDB_TABS_BITMAP4")->click();
  pConfigure->click();
  ASSERT_EQ(vecDialogs, WindowsOf(*pView, "CameraConfig::CCameraConfigDlg"));
  EXPECT_TRUE(pDialog->isVisible());
  EXPECT_TRUE(pDialog->findChild<QPushButton*>("IDB_TABS_BITMAP1")->isChecked());

  // The device's name on the System page, channel 1's title on the Camera group's image page.
  auto* pCommon = PageOf<CameraConfig::CCommonPageWidget>(*pDialog, "CameraConfig::CCommonPageWidget");
  ASSERT_NE(nullptr, pCommon);
  pCommon->m_pName->selectAll();
  pCommon->m_pName->insert(QStringLiteral("Yard"));  // as typed
  pDialog->findChild<QPushButton*>("IDB_TABS_BITMAP2")->click();
  auto* pImage = PageOf<CameraConfig::CImagePageWidget>(*pDialog, "CameraConfig::CImagePageWidget");
  ASSERT_NE(nullptr, pImage);
  pImage->SetNameChooser([](const std::string&, const LatticeFont& stFont) {
    return std::optional<CameraConfig::tagChosenName>(CameraConfig::tagChosenName{"Gate", stFont});
  });
  pImage->m_pNameSet->click();
  pDialog->findChild<QPushButton*>("IDB_TABS_BITMAP9")->click();
  // The names go out first; the virtual camera's own loopback address then fails the save's
  // address check of the network step, as it would for any camera with such an address.
  EXPECT_EQ((std::vector<std::string>{"IDS_SAVE_ERROR_003"}), vecDialogMessages);
  QTreeWidgetItem* pDeviceItem = pView->Tree()->topLevelItem(0);
  ASSERT_NE(nullptr, pDeviceItem);
  EXPECT_TRUE(StorageTest::WaitUntil([&] {
    return pDeviceItem->text(0) == "Yard" && pDeviceItem->childCount() > 0 && pDeviceItem->child(0)->text(0) == "Gate";
  })) << pDeviceItem->text(0).toStdString() << " / "
      << (pDeviceItem->childCount() > 0 ? pDeviceItem->child(0)->text(0).toStdString() : std::string());
}

// The link to the camera drops while the configuration dialog is open, and the camera's name is
// changed meanwhile (by another client): once the link is back the open dialog shows the name the
// camera has now, not the one it read before the loss.
NVR_REAL_TEST(CQuillonControlTest, AfterAReconnectTheOpenConfigurationDialogShowsTheCamerasNewValues) {
  CameraShell::CCameraMainView* pView = LogIn();
  ASSERT_NE(nullptr, pView) << (m_vecMessages.empty() ? "" : m_vecMessages.back().toStdString());
  QPushButton* pConfigure = ToolButton(*pView, 1000);
  ASSERT_NE(nullptr, pConfigure);
  pConfigure->click();
  const std::vector<QWidget*> vecDialogs = WindowsOf(*pView, "CameraConfig::CCameraConfigDlg");
  ASSERT_EQ(1u, vecDialogs.size());
  auto* pDialog = static_cast<CameraConfig::CCameraConfigDlg*>(vecDialogs[0]);
  auto* pCommon = PageOf<CameraConfig::CCommonPageWidget>(*pDialog, "CameraConfig::CCommonPageWidget");
  ASSERT_NE(nullptr, pCommon);
  const QString strBefore = pCommon->m_pName->text();
  ASSERT_FALSE(strBefore.isEmpty());
  // The user goes on to another group meanwhile.
  pDialog->findChild<QPushButton*>("IDB_TABS_BITMAP2")->click();

  m_pDevice->Faults().MuteHeartBeats(true);
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return pView->Status()->IsConnectionLost(); }, 90)) << "the lost link";
  // The camera's wide name: the units of "DvrAlias_1", one attribute "Name<i>" each.
  std::string strXml;
  ASSERT_EQ(0, m_pDevice->State().ConfigStore().GetBlock(125, strXml));
  const std::size_t begin = strXml.find("<DvrAlias_1");
  ASSERT_NE(std::string::npos, begin) << strXml;
  const std::size_t end = strXml.find('>', begin);
  std::string strTag = strXml.substr(begin, end - begin);
  const std::string strNew = "Yard camera";
  for (std::size_t i = 0; i < 21; ++i) {
    const std::string strName = " Name" + std::to_string(i) + "=\"";
    const std::size_t at = strTag.find(strName);
    ASSERT_NE(std::string::npos, at) << strTag;
    const std::size_t valueEnd = strTag.find('"', at + strName.size());
    strTag.replace(at + strName.size(), valueEnd - at - strName.size(),
                   std::to_string(i < strNew.size() ? static_cast<unsigned char>(strNew[i]) : 0));
  }
  strXml.replace(begin, end - begin, strTag);
  ASSERT_EQ(0, m_pDevice->State().ConfigStore().SetBlock(125, strXml));
  m_pDevice->Faults().MuteHeartBeats(false);
  ASSERT_TRUE(StorageTest::WaitUntil([&] { return !pView->Status()->IsConnectionLost(); }, 90)) << "the link is back";

  EXPECT_TRUE(StorageTest::WaitUntil([&] { return pCommon->m_pName->text() == QStringLiteral("Yard camera"); }, 60))
      << pCommon->m_pName->text().toStdString();
  EXPECT_TRUE(pCommon->isVisible()) << "the dialog shows its System group again";
  EXPECT_TRUE(pDialog->findChild<QPushButton*>("IDB_TABS_BITMAP1")->isChecked());
}

NVR_REAL_TEST(CQuillonControlTest, TheRecordControlIsOneWindowShownAgain) {
  CameraShell::CCameraMainView* pView = LogIn();
  ASSERT_NE(nullptr, pView) << (m_vecMessages.empty() ? "" : m_vecMessages.back().toStdString());
  QPushButton* pRecordControl = ToolButton(*pView, 7118);
  ASSERT_NE(nullptr, pRecordControl);
  pRecordControl->click();
  pRecordControl->click();
  ASSERT_TRUE(m_vecMessages.empty()) << m_vecMessages.back().toStdString();
  const std::vector<QWidget*> vecWindows = WindowsOf(*pView, "CameraConfig::CRecordControlDlg");
  ASSERT_EQ(1u, vecWindows.size());
  auto* pWindow = static_cast<QDialog*>(vecWindows[0]);
  EXPECT_TRUE(pWindow->isVisible());
  // Ended, it hides; the next click shows the same window.
  pWindow->reject();
  EXPECT_FALSE(pWindow->isVisible());
  pRecordControl->click();
  EXPECT_EQ(vecWindows, WindowsOf(*pView, "CameraConfig::CRecordControlDlg"));
  EXPECT_TRUE(pWindow->isVisible());
}

}  // namespace
