#pragma once

// Ostrel's visible texts: the language table's module "Orvane" of the program folder (the table
// the desktop program ships), looked up afresh at every call, so a replaced file takes effect at
// the next lookup. A missing file or row gives an empty text.

#include <QString>
#include <string>

#include "CLanguageRes.h"

namespace OstrelUi {

class COstrelTexts {
 public:
  static constexpr const char* kModule = "Orvane";
  explicit COstrelTexts(std::string strProgramFolder)
      : m_strProgramFolder(strProgramFolder), m_language(std::move(strProgramFolder)) {}
  const Orvane::CLanguageRes& Language() const { return m_language; }
  QString Text(const std::string& strId) const {
    return QString::fromStdString(m_language.GetString(kModule, strId));
  }
  // config/bmp/<name>.bmp of the program folder.
  std::string Picture(const std::string& strName) const {
    return m_strProgramFolder + "/config/bmp/" + strName + ".bmp";
  }

 private:
  std::string m_strProgramFolder;
  Orvane::CLanguageRes m_language;
};

}  // namespace OstrelUi
