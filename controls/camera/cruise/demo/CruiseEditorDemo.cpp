// The cruise editor over a command log (each command the camera would get is printed), for looking
// at the window: cruiseeditordemo [--points N] [--screenshot FILE] (with a file it saves a picture
// of the window once it is shown and quits).

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

#include "CPtzCruiseDlg.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int nPoints = 3;
  std::string strScreenshot;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--points") == 0) nPoints = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--screenshot") == 0) strScreenshot = argv[++i];
  }
  CameraCruise::CPtzCruiseDlg dialog(
      [](uint32_t dwCode, int32_t n1, int32_t n2, int32_t n3, int32_t n4) {
        std::printf("PTZ command %u: %d, %d, %d, %d\n", dwCode, n1, n2, n3, n4);
        return true;
      },
      1, nullptr);
  for (int i = 0; i < nPoints; ++i) dialog.Editor().Add(i * 3 % 128, (i * 17 + 5) % 100, 0);
  if (!strScreenshot.empty()) {
    QTimer::singleShot(500, &dialog, [&] {
      dialog.grab().save(QString::fromStdString(strScreenshot));
      dialog.done(1);
    });
  }
  return dialog.exec() == 1 ? 0 : 1;
}
