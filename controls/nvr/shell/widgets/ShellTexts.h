#pragma once

// The control's texts for its windows: the language file's text of a key (module "ZEZezuvar"),
// or the built-in default when the file has none.

#include <QString>

namespace NvrShell {

QString ShellText(const char* pszKey, const char* pszDefault);
// The language file's text only (empty when the file has none).
QString LanguageText(const char* pszKey);

}  // namespace NvrShell
