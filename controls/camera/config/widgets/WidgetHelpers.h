#pragma once

// Small pieces the camera dialog's pages share: two-entry lists by language key, a dialog that
// answers a question with the dialog's texts, the runner of a page's modal dialogs and the
// skin pictures of a schedule legend.

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>

#include <functional>
#include <initializer_list>
#include <string>

#include "CWidgetTextTarget.h"
#include "CameraConfigTexts.h"
#include "LanguageDoc.h"

namespace CameraConfig {

inline QComboBox* KeyedCombo(QWidget* pParent, std::initializer_list<const char*> listKeys) {
  auto* pCombo = new QComboBox(pParent);
  for (const char* pszKey : listKeys) pCombo->addItem(ConfigText(pszKey));
  return pCombo;
}

inline bool AskQuestion(QWidget* pParent, const std::string& strText, const std::string& strCaption) {
  return QMessageBox::question(pParent, ConfigText(strCaption), ConfigText(strText)) == QMessageBox::Yes;
}

// Runs a page's modal dialog and gives its result (QDialog::exec by default; tests answer the
// dialog themselves).
using FnRunDialog = std::function<int(QDialog& dialog)>;
inline int RunModal(QDialog& dialog) { return dialog.exec(); }

// A checkable legend button shows the skin's picture of its value: the plain one while not
// chosen, the selected one while chosen (checked). False, and the button unchanged, when the
// skin table lacks either picture or a file does not load.
inline bool ShowLegendPictures(QAbstractButton& button, const char* pszPlainKey, const char* pszChosenKey) {
  const NvrCommon::LanguageDoc document;
  QPixmap plain, chosen;
  if (!NvrCommon::LoadBitmap(document, pszPlainKey, NvrCommon::kNvrTextModule, plain) || plain.isNull()) return false;
  if (!NvrCommon::LoadBitmap(document, pszChosenKey, NvrCommon::kNvrTextModule, chosen) || chosen.isNull()) return false;
  QIcon icon;
  icon.addPixmap(plain, QIcon::Normal, QIcon::Off);
  icon.addPixmap(chosen, QIcon::Normal, QIcon::On);
  icon.addPixmap(plain, QIcon::Active, QIcon::Off);
  icon.addPixmap(chosen, QIcon::Active, QIcon::On);
  button.setIcon(icon);
  button.setIconSize(plain.size());
  return true;
}

}  // namespace CameraConfig
