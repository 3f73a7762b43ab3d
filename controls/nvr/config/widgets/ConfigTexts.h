#pragma once

// The texts of the configuration pages: language keys through the process's language table,
// with the window's own default where the table has none.

#include <QString>

#include <cstdint>
#include <map>
#include <string>

#include "RecordStream.h"

namespace NvrConfig {

// The text of a language key, or strDefault (the key itself when empty) where there is none.
QString KeyText(const std::string& strKey, const QString& strDefault = {});
// A shown text of the page models: a key, a literal, or a number with the kbit/s unit.
QString ShownText(const tagText& stText);
// The control texts of a dialog key, by control id; empty where the table has none.
std::map<int32_t, QString> DialogTexts(const char* pszDialogKey, QString* pstrCaption = nullptr);

}  // namespace NvrConfig
