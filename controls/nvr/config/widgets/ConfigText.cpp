/*
 * Looks up the texts of the configuration windows and shows their modal dialogs and message boxes.
 * LanguageText is the look-up the rest builds on; captions and button labels fall back to a given
 * default when it finds nothing. The dialog run, the message and the question each test one
 * process-wide set of hooks first and reach Qt or the shared question box only where their hook is
 * empty.
 */
#include "ConfigText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>

#include <string_view>

#include "CDialogTextMap.h"
#include "CWidgetTextTarget.h"
#include "LanguageDoc.h"

namespace NvrConfig {

namespace {

// A function-local static, so the hooks exist from the first call on, whichever source file makes
// it.
tagConfigDialogHooks& Hooks() {
  static tagConfigDialogHooks s_stHooks;
  return s_stHooks;
}

}  // namespace

// A key that is missing and a key with an empty text look the same here: both give the default.
QString LanguageText(const char* pszKey, const QString& strDefault) {
  const std::string strText = NvrCommon::LanguageDoc().GetString(pszKey, NvrCommon::kNvrTextModule);
  return strText.empty() ? strDefault : QString::fromStdString(strText);
}

void ApplyDialogCaption(QWidget& window, const char* pszDialogKey, const QString& strDefault) {
  // The controls take their rows of the dialog (by control id) with the caption; a caption the
  // file leaves empty keeps the window's default.
  window.setWindowTitle(strDefault);
  NvrCommon::CDialogTextMap stDialog;
  // Without texts for the key the widget pass below is skipped, so the key is stored on the window
  // here.
  if (!NvrCommon::LanguageDoc().ApplyDialogTexts(NvrCommon::kNvrTextModule, pszDialogKey, stDialog)) {
    window.setProperty(NvrCommon::kLanguageDialogProperty, QString::fromUtf8(pszDialogKey));
    return;
  }
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, pszDialogKey, &window);
  // The widget pass may have replaced the title with an empty caption, so the default is set
  // again.
  if (!stDialog.Caption() || stDialog.Caption()->empty()) window.setWindowTitle(strDefault);
}

QWidget* OkCancelButtons(QDialog* pDialog, int32_t nOkId, int32_t nCancelId) {
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pDialog);
  // Qt's own button texts carry no language of the control's.
  QPushButton* pOk = pButtons->button(QDialogButtonBox::Ok);
  QPushButton* pCancel = pButtons->button(QDialogButtonBox::Cancel);
  pOk->setText(LanguageText("IDS_OK", pOk->text()));
  pCancel->setText(LanguageText("IDS_CANCEL", pCancel->text()));
  if (nOkId != 0) NvrCommon::SetControlId(pOk, nOkId);
  if (nCancelId != 0) NvrCommon::SetControlId(pCancel, nCancelId);
  // accept and reject are virtual: a dialog's own check at OK runs.
  QObject::connect(pButtons, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
  QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
  return pButtons;
}

int RunConfigDialog(QDialog& dialog) {
  if (Hooks().fnRun) return Hooks().fnRun(dialog);
  return dialog.exec();
}

// The hook gets only the text, not the caption. Without a hook, a caption key that has no text is
// shown itself, and every key other than IDS_ERROR gives an information box.
void ShowConfigError(QWidget* pParent, const QString& strText, const char* pszCaptionKey) {
  if (Hooks().fnError) {
    Hooks().fnError(strText);
    return;
  }
  const QString strCaption = LanguageText(pszCaptionKey, QString::fromLatin1(pszCaptionKey));
  if (std::string_view(pszCaptionKey) == "IDS_ERROR")
    QMessageBox::critical(pParent, strCaption, strText);
  else
    QMessageBox::information(pParent, strCaption, strText);
}

bool AskConfigQuestion(QWidget* pParent, const QString& strText) {
  if (Hooks().fnAsk) return Hooks().fnAsk(strText);
  return NvrCommon::AskQuestion(pParent, LanguageText("IDS_PROMPT", QStringLiteral("Prompt")), strText);
}

tagConfigDialogHooks SetConfigDialogHooks(tagConfigDialogHooks stHooks) {
  // The old hooks are moved out before the new ones go in, so a caller can pass the returned value
  // back to restore them.
  tagConfigDialogHooks stOld = std::move(Hooks());
  Hooks() = std::move(stHooks);
  return stOld;
}

}  // namespace NvrConfig
