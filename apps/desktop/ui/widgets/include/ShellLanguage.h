#pragma once

// A dialog's rows of the language table applied to its controls, the way every dialog of the
// program takes them: each row's text goes to the direct child with the row's control id. The
// window is marked with the name of the rows it took (the window kit's "languageDialog"
// property), so that a check of the program's texts can compare each control with its row.

#include <string>

#include "CLanguageRes.h"

class QWidget;

namespace OrvaneUi {

inline constexpr const char* kLanguageDialogProperty = "languageDialog";

// Applies the rows of strDialog (module "Orvane") to pWindow's controls; the title stays as the
// caller set it. Returns whether the table has the dialog.
bool ApplyDialogLanguage(QWidget* pWindow, const Orvane::CLanguageRes& language, const std::string& strDialog);
// Marks the window with the language dialog whose rows its controls took.
void MarkLanguageDialog(QWidget* pWindow, const std::string& strDialog);

}  // namespace OrvaneUi
