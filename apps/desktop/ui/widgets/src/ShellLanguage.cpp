#include "ShellLanguage.h"

#include <QString>
#include <QWidget>

#include "WindowKit.h"

namespace OrvaneUi {

bool ApplyDialogLanguage(QWidget* pWindow, const Orvane::CLanguageRes& language, const std::string& strDialog) {
  if (pWindow == nullptr) return false;
  const Orvane::CLanguageRes::DialogTexts stTexts = language.GetDialogTexts("Orvane", strDialog);
  if (!stTexts.bFound) return false;
  const QString strTitle = pWindow->windowTitle();
  WindowKit::ApplyDialogTexts(pWindow, strTitle.toStdString(), stTexts.vecControls);
  MarkLanguageDialog(pWindow, strDialog);
  return true;
}

void MarkLanguageDialog(QWidget* pWindow, const std::string& strDialog) {
  if (pWindow != nullptr) pWindow->setProperty(kLanguageDialogProperty, QString::fromStdString(strDialog));
}

}  // namespace OrvaneUi
