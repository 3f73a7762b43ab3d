#pragma once

// The process's one parsed language table (LanguageDoc.h), indexed once per load, behind one lock.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace NvrCommon {

class CLanguageTable {
 public:
  struct tagDialog {
    std::string strTitle;
    std::vector<std::pair<int32_t, std::string>> vecItems;  // file order
  };

  static CLanguageTable& Instance();

  // Parses the XML text and, when it is a ContentConfig document, makes it the table; relative
  // bitmap paths are then taken from strBaseFolder. False leaves the table as it was.
  bool Replace(const std::string& strXml, const std::string& strBaseFolder);
  // Adds the skin entries (BMPRS) of a second file of the same form; an entry the table holds
  // already keeps its path. False when the text is no such file.
  bool AddBitmaps(const std::string& strXml);
  void Clear();

  bool FindString(const std::string& strModule, const std::string& strKey, std::string& strText) const;
  bool FindDialog(const std::string& strModule, const std::string& strKey, tagDialog& dialog) const;
  bool FindBitmap(const std::string& strModule, const std::string& strKey, std::string& strPath) const;

 private:
  struct tagModule {
    std::map<std::string, std::string> mapStrings;
    std::map<std::string, tagDialog> mapDialogs;
    std::map<std::string, std::string> mapBitmaps;
  };

  mutable std::mutex m_lock;
  std::map<std::string, tagModule> m_mapModules;
  std::string m_strBaseFolder;
};

}  // namespace NvrCommon
