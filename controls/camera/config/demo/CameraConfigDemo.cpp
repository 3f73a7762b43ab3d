// The camera configuration dialog over a scripted camera, to look at it:
//   cameraconfigdemo [--type N] [--virtual] [--screenshots FOLDER]
// --virtual: a virtual camera in this process, logged in through the device model and reached
// through the real libKestoCIU.so, as the control opens it. With --screenshots it saves the
// system, alarm and users groups as PNG files and exits.

#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "CCameraConfigDlg.h"
#include "CFakeCamera.h"
#include "CVirtualDevice.h"
#include "DVSADevice.h"
#include "ICiu.h"

namespace {

using namespace CameraConfig;

// A camera with accounts, sessions, named alarm inputs and outputs and Wi-Fi.
CameraConfigTest::tagCameraBlocks DemoBlocks() {
  auto stBlocks = CameraConfigTest::tagCameraBlocks::Typical();
  auto& vecUsers = stBlocks[eBlock::eUsers];
  const char* const apszUsers[3] = {"admin", "Default", "guard"};
  for (int32_t k = 0; k < 3; ++k) {
    const std::size_t record = 12 + 812 * k;
    Set32(vecUsers, record, 1);
    SetText(vecUsers, record + 4, 64, apszUsers[k]);
    Set32(vecUsers, record + 72, k != 1 ? 1 : 0);
  }
  const std::size_t session = 13008;
  Set32(vecUsers, session, 1);
  Set32(vecUsers, session + 4, 1);
  SetText(vecUsers, session + 20, 64, "admin");
  Set32(vecUsers, session + 84, static_cast<int32_t>(0xC0A80105));
  const int32_t anTime[6] = {2026, 3, 14, 9, 30, 0};
  for (int32_t i = 0; i < 6; ++i) Set32(vecUsers, session + 88 + 4 * i, anTime[i]);
  Set32(vecUsers, session + 112, 2048 * 1024);
  auto& vecAlarm = stBlocks[eBlock::eAlarm];
  SetWideText(vecAlarm, 71832 + 4, 21, 20, u"Door contact");
  Set32(vecAlarm, 24 + 12, 0x04 | 0x10);
  Set32(vecAlarm, 34968, 1);
  Set32(vecAlarm, 34968 + 4, 900);
  SetWideText(vecAlarm, 85016 + 4, 21, 20, u"Siren");
  Set32(stBlocks[eBlock::eCustom], 16, 1);
  auto& vecNet = stBlocks[eBlock::eNetwork];
  Set32(vecNet, 20040, 1);
  Set32(vecNet, 20044, 1);
  return stBlocks;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int32_t nType = 113;
  std::string strFolder;
  bool bVirtual = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--virtual") == 0) bVirtual = true;
    else if (i + 1 < argc && std::strcmp(argv[i], "--type") == 0) nType = std::atoi(argv[++i]);
    else if (i + 1 < argc && std::strcmp(argv[i], "--screenshots") == 0) strFolder = argv[++i];
  }
  CameraConfigTest::CFakeCamera camera;
  DemoBlocks().ScriptInto(camera);
  std::unique_ptr<DeviceSim::CVirtualDevice> pVirtual;
  std::unique_ptr<NCL::DVSADevice> pLogin;
  std::unique_ptr<CCameraConfigDlg> pDialog;
  if (bVirtual) {
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.eType = DeviceSim::eDeviceType::eIpc;
    stSettings.dwChannels = 1;
    stSettings.vecUsers = {{"admin", "demo"}};
    pVirtual = std::make_unique<DeviceSim::CVirtualDevice>(stSettings);
    if (pVirtual->Start() != 0) return 1;
    NCL::Ciu().StartUp();
    pLogin = std::make_unique<NCL::DVSADevice>("127.0.0.1");
    if (pLogin->Login("admin", "demo", pVirtual->GetPort()) != 0) return 2;
    pDialog = std::make_unique<CCameraConfigDlg>(CCiuConfigLink::Real(), CameraDeviceOf(*pLogin, [] { return false; }));
  } else {
    auto stDevice = CameraConfigTest::CameraOfType(nType, 1);
    stDevice.byAlarmOutputs = 1;
    pDialog = std::make_unique<CCameraConfigDlg>(camera, stDevice);
  }
  CCameraConfigDlg& dialog = *pDialog;
  dialog.show();
  if (!strFolder.empty()) QDir().mkpath(QString::fromStdString(strFolder));
  if (!strFolder.empty()) QTimer::singleShot(300, [&] {
    for (int32_t nButton : {0, 2, 6}) {
      dialog.SelectNavButton(nButton);
      QApplication::processEvents();
      dialog.grab().save(QString::fromStdString(strFolder) + QStringLiteral("/group%1.png").arg(nButton + 1));
    }
    dialog.SelectNavButton(0);
    dialog.TabBar()->setCurrentIndex(dialog.TabBar()->count() - 1);
    QApplication::processEvents();
    dialog.grab().save(QString::fromStdString(strFolder) + QStringLiteral("/wifi.png"));
    dialog.SelectNavButton(6);
    dialog.TabBar()->setCurrentIndex(1);
    QApplication::processEvents();
    dialog.grab().save(QString::fromStdString(strFolder) + QStringLiteral("/online.png"));
    app.quit();
  });
  const int nResult = app.exec();
  // The dialog goes before the login it belongs to, the login before the unit stops.
  pDialog.reset();
  if (pLogin) pLogin->Logout();
  pLogin.reset();
  if (pVirtual) {
    NCL::Ciu().CleanUp();
    pVirtual->Stop();
  }
  return nResult;
}
