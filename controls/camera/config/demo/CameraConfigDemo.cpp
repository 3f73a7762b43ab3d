// The camera configuration dialog over a scripted camera, to look at it:
//   cameraconfigdemo [--type N] [--screenshots FOLDER]
// With --screenshots it saves the system, alarm and users groups as PNG files and exits.

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <string>

#include "CCameraConfigDlg.h"
#include "CFakeCamera.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int32_t nType = 113;
  std::string strFolder;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--type") == 0) nType = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--screenshots") == 0) strFolder = argv[++i];
  }
  CameraConfigTest::CFakeCamera camera;
  CameraConfigTest::tagCameraBlocks::Typical().ScriptInto(camera);
  CameraConfig::CCameraConfigDlg dialog(camera, CameraConfigTest::CameraOfType(nType));
  dialog.show();
  if (strFolder.empty()) return app.exec();

  QDir().mkpath(QString::fromStdString(strFolder));
  QTimer::singleShot(300, [&] {
    for (int32_t nButton : {0, 2, 6}) {
      dialog.SelectNavButton(nButton);
      QApplication::processEvents();
      dialog.grab().save(QString::fromStdString(strFolder) + QStringLiteral("/group%1.png").arg(nButton + 1));
    }
    app.quit();
  });
  return app.exec();
}
