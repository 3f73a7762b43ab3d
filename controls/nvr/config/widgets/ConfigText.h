#pragma once

// What the configuration windows share: texts by language key, the modal run of a dialog and the
// message boxes of the pages (tests put their own in place of the last three).

#include <QString>

#include <cstdint>
#include <functional>

class QDialog;
class QWidget;

namespace NvrConfig {

// The text of a key of the language file (module "ZEZezuvar"), or the default when it has none.
// The one look-up of the configuration windows' texts: KeyText, PageText and RawText use it.
QString LanguageText(const char* pszKey, const QString& strDefault);
// The dialog's caption and control texts from its dialog key, where the language file has them:
// call it once the controls exist and carry their ids. The window keeps the key as its language
// dialog.
void ApplyDialogCaption(QWidget& window, const char* pszDialogKey, const QString& strDefault);

// OK and Cancel of a dialog, tied to its accept and reject, with the texts of IDS_OK and
// IDS_CANCEL; the buttons carry the control ids given (0: none), so that the dialog's own rows
// reach them.
QWidget* OkCancelButtons(QDialog* pDialog, int32_t nOkId = 0, int32_t nCancelId = 0);

// Runs a modal dialog: QDialog::Accepted or Rejected.
int RunConfigDialog(QDialog& dialog);
// A message with its text, under the caption of a key ("IDS_ERROR" for errors, "IDS_PROMPT" for
// notices).
void ShowConfigError(QWidget* pParent, const QString& strText, const char* pszCaptionKey = "IDS_ERROR");
// A question (caption "IDS_PROMPT", OK and Cancel): true on OK.
bool AskConfigQuestion(QWidget* pParent, const QString& strText);

struct tagConfigDialogHooks {
  std::function<int(QDialog&)> fnRun;
  std::function<void(const QString&)> fnError;
  std::function<bool(const QString&)> fnAsk;
};
// Replaces the three above (empty members: the real ones); returns what was there.
tagConfigDialogHooks SetConfigDialogHooks(tagConfigDialogHooks stHooks);

}  // namespace NvrConfig
