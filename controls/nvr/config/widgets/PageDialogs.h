#pragma once

// How the pages and dialogs of the configuration dialog show their message boxes and run their
// modal dialogs. Both go through one process-wide hook each, so that the offscreen tests can
// record the boxes and drive the dialogs without a modal loop of their own.

#include <QString>

#include <functional>
#include <string>

#include "PageSupport.h"

class QDialog;
class QDialogButtonBox;
class QWidget;

namespace NvrConfig {

enum class eBoxIcon { eNone, eWarning, eError, eQuestion };

// A box with a caption and a text given as language keys (module "ZEZezuvar"), or as texts when
// bTexts. A question answers true for Yes.
bool ShowPageBox(QWidget* pOwner, eBoxIcon icon, const std::string& strCaption, const std::string& strText,
                 bool bTexts = false);
// Runs the dialog modally: QDialog::Accepted or Rejected.
int RunPageDialog(QDialog& dialog);

// The OK and Cancel buttons of a dialog, wired to its accept and reject.
QDialogButtonBox* MakeOkCancel(QDialog* pDialog);
// A dialog's caption from its dialog texts in the language file, or the default.
QString DialogCaption(const char* pszDialogKey, const char* pszDefault);

// Tests: what a box shows (caption and text after the look-up) and what it answers; how a dialog
// runs. Empty functions bring back the real boxes and modal loops.
using BoxHook = std::function<bool(eBoxIcon icon, const QString& strCaption, const QString& strText)>;
using DialogHook = std::function<int(QDialog& dialog)>;
void SetPageBoxHook(BoxHook fnHook);
void SetPageDialogHook(DialogHook fnHook);

}  // namespace NvrConfig
