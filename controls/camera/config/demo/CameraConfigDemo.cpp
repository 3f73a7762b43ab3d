// The camera configuration dialog over a scripted camera, to look at it:
//   cameraconfigdemo [--type N] [--screenshots FOLDER]
// With --screenshots it saves the system, alarm and users groups as PNG files and exits.

#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <string>

#include "CCameraConfigDlg.h"
#include "CFakeCamera.h"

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
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--type") == 0) nType = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--screenshots") == 0) strFolder = argv[++i];
  }
  CameraConfigTest::CFakeCamera camera;
  DemoBlocks().ScriptInto(camera);
  auto stDevice = CameraConfigTest::CameraOfType(nType, 1);
  stDevice.byAlarmOutputs = 1;
  CCameraConfigDlg dialog(camera, stDevice);
  dialog.show();
  if (strFolder.empty()) return app.exec();

  QDir().mkpath(QString::fromStdString(strFolder));
  QTimer::singleShot(300, [&] {
    for (int32_t nButton : {0, 2, 6}) {
      dialog.SelectNavButton(nButton);
      QApplication::processEvents();
      dialog.grab().save(QString::fromStdString(strFolder) + QStringLiteral("/group%1.png").arg(nButton + 1));
    }
    dialog.SelectNavButton(0);
    dialog.TabBar()->setCurrentIndex(2);
    QApplication::processEvents();
    dialog.grab().save(QString::fromStdString(strFolder) + QStringLiteral("/wifi.png"));
    dialog.SelectNavButton(6);
    dialog.TabBar()->setCurrentIndex(1);
    QApplication::processEvents();
    dialog.grab().save(QString::fromStdString(strFolder) + QStringLiteral("/online.png"));
    app.quit();
  });
  return app.exec();
}
