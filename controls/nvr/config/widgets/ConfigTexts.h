#pragma once

// The texts of the configuration pages: language keys through the process's language table,
// with the window's own default where the table has none; and the quiet fills of their controls
// (no signal: only the user's choices reach the page models).

#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "RecordStream.h"

class QCheckBox;
class QComboBox;

namespace NvrConfig {

// LanguageText (ConfigText.h) with the key itself as the default when strDefault is empty.
QString KeyText(const std::string& strKey, const QString& strDefault = {});
// A shown text of the page models: a key, a literal, or a number with the kbit/s unit.
QString ShownText(const tagText& stText);
// The control texts of a dialog key, by control id; empty where the table has none.
std::map<int32_t, QString> DialogTexts(const char* pszDialogKey, QString* pstrCaption = nullptr);
// One control's text of DialogTexts, or the window's default.
QString DialogText(const std::map<int32_t, QString>& mapTexts, int32_t nId, const char* pszDefault);

// Fills a list with the texts of keys and selects an entry (none when out of range).
void FillKeys(QComboBox* pCombo, const std::vector<std::string>& vecKeys, int nSelected = 0);
void SelectQuietly(QComboBox* pCombo, int nIndex);
void CheckQuietly(QCheckBox* pBox, bool bChecked);

}  // namespace NvrConfig
