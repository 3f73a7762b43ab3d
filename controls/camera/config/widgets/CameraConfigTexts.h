#pragma once

// The texts of the camera dialog's language keys. The camera control's language file supplies
// them where it is installed; this table gives the dialog readable texts without it.

#include <QString>

#include <string>

namespace CameraConfig {

// The loaded language file's text of a key, empty when no file is loaded or the file lacks it.
QString LanguageFileText(const std::string& strKey);

// The text of a language key ("IDS_..."): the loaded language file's, else this table's; or of a
// string-table number ("#4629"). An unknown key comes back as it is.
QString ConfigText(const std::string& strKey);
// A message's text with strArgument in place of its "%s" (the first one; the text as it stands
// when it has none).
QString ConfigMessageText(const std::string& strKey, const std::string& strArgument);

}  // namespace CameraConfig
