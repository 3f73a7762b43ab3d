#pragma once

// Small pieces the camera dialog's pages share: two-entry lists by language key, a dialog that
// answers a question with the dialog's texts, the runner of a page's modal dialogs and the
// skin pictures of a schedule legend.

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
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

// Qt's standard buttons carry Qt's own English texts: a dialog's and a question's OK, Cancel, Yes
// and No take the language file's.
struct tagStandardButtonText {
  QMessageBox::StandardButton eButton;
  const char* pszKey;
};
inline constexpr tagStandardButtonText kStandardButtonTexts[] = {{QMessageBox::Ok, "IDS_OK"},
                                                                 {QMessageBox::Cancel, "IDS_CANCEL"},
                                                                 {QMessageBox::Yes, "IDS_YES"},
                                                                 {QMessageBox::No, "IDS_NO"}};
inline void SpeakStandardButtons(QDialogButtonBox& buttons) {
  for (const tagStandardButtonText& stText : kStandardButtonTexts)
    if (QPushButton* pButton = buttons.button(static_cast<QDialogButtonBox::StandardButton>(stText.eButton)))
      pButton->setText(ConfigText(stText.pszKey));
}

// A question box whose answers speak the session's language; true when the user answers the first
// of the buttons given (Yes, or OK).
inline bool AskQuestionBox(QWidget* pParent, const QString& strCaption, const QString& strText,
                           QMessageBox::StandardButtons eButtons = QMessageBox::Yes | QMessageBox::No) {
  QMessageBox box(QMessageBox::Question, strCaption, strText, eButtons, pParent);
  for (const tagStandardButtonText& stText : kStandardButtonTexts)
    if (QAbstractButton* pButton = box.button(stText.eButton)) pButton->setText(ConfigText(stText.pszKey));
  const int nAnswer = box.exec();
  return nAnswer == QMessageBox::Yes || nAnswer == QMessageBox::Ok;
}

inline bool AskQuestion(QWidget* pParent, const std::string& strText, const std::string& strCaption) {
  return AskQuestionBox(pParent, ConfigText(strCaption), ConfigText(strText));
}

// A list's columns are at least as wide as their headers' texts need in the session's language:
// the widths given are the least.
inline void WidenColumnsToHeaders(QTableWidget& list) {
  QHeaderView* pHeader = list.horizontalHeader();
  for (int nColumn = 0; nColumn < list.columnCount(); ++nColumn)
    list.setColumnWidth(nColumn, std::max(list.columnWidth(nColumn), pHeader->sectionSizeHint(nColumn)));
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
