#pragma once

// The control's texts for its windows: the language file's text of a key (module "ZEZezuvar"),
// or the built-in default when the file has none.

#include <QString>

namespace NvrShell {

// Reads the language file of the session's language beside the module once, before the first
// window: the configuration pages and the shell take their texts from the table it fills. False
// when the file could not be read (the windows then keep their built-in texts).
bool LoadLanguage();
QString ShellText(const char* pszKey, const char* pszDefault);
// The language file's text only (empty when the file has none).
QString LanguageText(const char* pszKey);

}  // namespace NvrShell
