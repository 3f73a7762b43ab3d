/*
 * Holds the shared table of camera dialogs and a simple modal frame for entries that have no
 * window of their own.
 */
#include "CameraDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "DVSADevice.h"
#include "ShellTexts.h"

namespace CameraShell {

tagCameraDialogs& CameraDialogs() {
  // Created on the first call and never deleted, so references to it stay valid until the process
  // ends.
  static tagCameraDialogs* pDialogs = new tagCameraDialogs();
  return *pDialogs;
}

int RunPlaceholderDialog(const char* pszTitleKey, const char* pszDefault, NCL::DVSADevice& device, QWidget* pOwner) {
  QDialog dialog(pOwner != nullptr ? pOwner : QApplication::activeWindow());
  dialog.setObjectName(pszTitleKey);
  dialog.setWindowTitle(NvrShell::ShellText(pszTitleKey, pszDefault));
  auto* pLayout = new QVBoxLayout(&dialog);
  pLayout->addWidget(new QLabel(QString("%1  %2").arg(QString::fromStdString(device.GetName()),
                                                       QString::fromStdString(device.GetAddress())),
                                &dialog));
  dialog.resize(480, 320);
  // Blocks until the frame is closed; the result is 1 however that happens.
  dialog.exec();
  return 1;
}

}  // namespace CameraShell
