/*
 * Gives the setup pages their texts, messages, questions and folder choice. Each of the three
 * dialogs goes to a callback when one is set and opens a Qt dialog otherwise, so a caller can
 * answer without a window. Texts are looked up by id, and an id without a text is shown as it
 * stands, which keeps a missing entry visible.
 */
#include "SetupServices.h"

#include <QFileDialog>
#include <QMessageBox>

#include "ShellLanguage.h"
#include "WindowKit.h"

namespace OrvaneSetup {

QString SetupServices::Text(const std::string& strId) const {
  const std::string strText = pTexts != nullptr ? pTexts->Text(strId) : std::string();
  return QString::fromStdString(strText.empty() ? strId : strText);
}

void SetupServices::Message(QWidget* pOver, const std::string& strMessageId) const {
  if (fnMessage) {
    fnMessage(pOver, strMessageId);
    return;
  }
  QMessageBox::information(pOver, Text("IDS_PROMPT"), Text(strMessageId));
}

void SetupServices::MessageIfAny(QWidget* pOver, const std::string& strMessageId) const {
  if (!strMessageId.empty()) Message(pOver, strMessageId);
}

bool SetupServices::Ask(QWidget* pOver, const std::string& strMessageId) const {
  if (fnAsk) return fnAsk(pOver, strMessageId);
  QMessageBox box(QMessageBox::Question, Text("IDS_PROMPT"), Text(strMessageId),
                  QMessageBox::Yes | QMessageBox::No, pOver);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  // Closing the box without a choice counts as no.
  return box.exec() == QMessageBox::Yes;
}

std::string SetupServices::ChooseFolder(QWidget* pOver, const std::string& strTitle) const {
  if (fnChooseFolder) return fnChooseFolder(pOver, strTitle);
  // A cancelled dialog gives an empty string, which callers must tell from a folder.
  return QFileDialog::getExistingDirectory(pOver, Text(strTitle), QString(),
                                           QFileDialog::ShowDirsOnly)
      .toStdString();
}

void SetupServices::ApplyTexts(QWidget* pPage, const std::string& strDialog) const {
  if (pLanguage == nullptr) return;
  const Orvane::CLanguageRes::DialogTexts stTexts = pLanguage->GetDialogTexts("Orvane", strDialog);
  // A dialog the language resource does not know leaves the page's texts as they are and the page
  // unmarked.
  if (!stTexts.bFound) return;
  // The rows name the controls only: the window keeps the title it was made with (the editors'
  // templates give none).
  WindowKit::ApplyDialogTexts(pPage, pPage->windowTitle().toStdString(), stTexts.vecControls);
  OrvaneUi::MarkLanguageDialog(pPage, strDialog);
}

}  // namespace OrvaneSetup
