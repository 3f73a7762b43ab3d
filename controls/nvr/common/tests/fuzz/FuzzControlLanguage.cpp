// Feeds arbitrary bytes to the browser controls' language files as they lie beside the control
// module: the language file (ChinesePRC.xml) and, when the input has one, the skin table beside
// it (BMPPRC.xml), read into the process's table; then the strings, dialog texts and skin bitmap
// paths of the modules, keys and dialogs the texts name.
//
// Input: byte 0 (bit 0: a skin table is there), two bytes (big-endian) with the language file's
// length, the language file, then the skin table.
//
// Checked: a text found holds no NUL; a dialog given its texts gets its caption once and only
// texts of its rows; a bitmap path found is empty or absolute (a relative one is taken from the
// module's folder) and holds no '\'. The table is forgotten after each input.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "IDialogTextTarget.h"
#include "LanguageDoc.h"

namespace {

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

// The values of attr="..." in the text, at most `limit` different ones.
std::set<std::string> Named(const std::string& strText, const char* pszAttribute, std::size_t limit) {
  std::set<std::string> setNames;
  const std::string strStart = std::string(" ") + pszAttribute + "=\"";
  for (std::size_t at = strText.find(strStart); at != std::string::npos && setNames.size() < limit;
       at = strText.find(strStart, at + 1)) {
    const std::size_t begin = at + strStart.size();
    const std::size_t end = strText.find('"', begin);
    if (end == std::string::npos) break;
    setNames.insert(strText.substr(begin, end - begin));
  }
  return setNames;
}

class CRecordingDialog : public NvrCommon::IDialogTextTarget {
 public:
  void SetCaption(const std::string& strText) override {
    ++m_iCaptions;
    Check(strText.find('\0') == std::string::npos);
  }
  void SetControlText(int32_t, const std::string& strText) override {
    ++m_iTexts;
    Check(strText.find('\0') == std::string::npos);
  }
  int m_iCaptions = 0;
  int m_iTexts = 0;
};

const std::string& Folder() {
  static const std::string s_strFolder = [] {
    char acTemplate[] = "/tmp/fuzz-control-language-XXXXXX";
    const char* pszFolder = mkdtemp(acTemplate);
    Check(pszFolder != nullptr);
    std::filesystem::create_directories(std::string(pszFolder) + "/hvr/Config_EN");
    return std::string(pszFolder) + "/hvr/Config_EN";
  }();
  return s_strFolder;
}

void Write(const std::string& strPath, const uint8_t* pData, std::size_t size) {
  FILE* pFile = std::fopen(strPath.c_str(), "wb");
  Check(pFile != nullptr);
  Check(std::fwrite(pData, 1, size, pFile) == size);
  std::fclose(pFile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  if (size < 3) return 0;
  const bool bSkins = (pData[0] & 1) != 0;
  std::size_t length = (std::size_t{pData[1]} << 8) | pData[2];
  if (length > size - 3) length = size - 3;
  const uint8_t* pLanguage = pData + 3;
  const uint8_t* pSkins = pLanguage + length;
  const std::size_t skinSize = size - 3 - length;
  const std::string strLanguagePath = Folder() + "/" + NvrCommon::kLanguageFileName;
  const std::string strSkinPath = Folder() + "/" + NvrCommon::kSkinFileName;
  Write(strLanguagePath, pLanguage, length);
  if (bSkins) {
    Write(strSkinPath, pSkins, skinSize);
  } else {
    unlink(strSkinPath.c_str());
  }

  NvrCommon::LanguageDoc doc;
  if (doc.LoadFile(strLanguagePath)) {
    const std::string strText(reinterpret_cast<const char*>(pData + 3), size - 3);
    std::set<std::string> setModules = Named(strText, "name", 3);
    setModules.insert(NvrCommon::kNvrTextModule);
    const std::set<std::string> setNames = Named(strText, "name", 6);
    const std::set<std::string> setKeys = Named(strText, "id", 6);
    for (const std::string& strModule : setModules) {
      for (const std::string& strKey : setKeys) {
        Check(doc.GetString(strKey, strModule).find('\0') == std::string::npos);
        std::string strPath = "unchanged";
        if (doc.GetBitmapPath(strKey, strModule, strPath)) {
          // An entry without a path gives the empty path, which names no file.
          Check(strPath.empty() || strPath[0] == '/');
          Check(strPath.find('\\') == std::string::npos);
        } else {
          Check(strPath == "unchanged");
        }
      }
      for (const std::string& strDialog : setNames) {
        CRecordingDialog dialog;
        if (doc.ApplyDialogTexts(strModule, strDialog, dialog)) {
          Check(dialog.m_iCaptions == 1);
        } else {
          Check(dialog.m_iCaptions == 0 && dialog.m_iTexts == 0);
        }
      }
    }
  }
  NvrCommon::LanguageDoc::Unload();
  return 0;
}
