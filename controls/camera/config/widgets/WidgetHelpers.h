#pragma once

// Small pieces the camera dialog's pages share: two-entry lists by language key, a dialog that
// answers a question with the dialog's texts, and the runner of a page's modal dialogs.

#include <QComboBox>
#include <QDialog>
#include <QMessageBox>

#include <functional>
#include <initializer_list>
#include <string>

#include "CameraConfigTexts.h"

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

}  // namespace CameraConfig
