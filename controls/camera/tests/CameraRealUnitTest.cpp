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

#include <set>

#include "CCameraCtlWindow.h"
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

}  // namespace
