// Feeds arbitrary bytes to the desktop program's reading of the P2P service's values from its
// Config.xml (the element "P2P" with the access code, three authorisation texts and two numbers),
// the file as an installer, an older version or a hand edit left it.
//
// Checked: a file that names no "P2P" element gives the defaults; the texts read hold no NUL.
//
// Each input is written to the same file of a folder made for the run.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CP2PSettings.h"

namespace {

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

const std::string& ConfigPath() {
  static const std::string s_strPath = [] {
    char acTemplate[] = "/tmp/fuzz-desktop-p2p-XXXXXX";
    const char* pszFolder = mkdtemp(acTemplate);
    Check(pszFolder != nullptr);
    return std::string(pszFolder) + "/Config.xml";
  }();
  return s_strPath;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  FILE* pFile = std::fopen(ConfigPath().c_str(), "wb");
  Check(pFile != nullptr);
  Check(std::fwrite(pData, 1, size, pFile) == size);
  std::fclose(pFile);

  const Orvane::CP2PSettings stSettings = Orvane::CP2PSettings::Load(ConfigPath());
  const std::string strText(reinterpret_cast<const char*>(pData), size);
  for (const std::string* pText : {&stSettings.strAuthText1, &stSettings.strAuthText2,
                                   &stSettings.strAuthText3}) {
    Check(pText->find('\0') == std::string::npos);
  }
  if (strText.find("P2P") == std::string::npos) {
    Check(stSettings.dwAccessCode == 0 && stSettings.nAuthValue1 == 0 && stSettings.nAuthValue2 == 0);
    Check(stSettings.strAuthText1.empty() && stSettings.strAuthText2.empty() &&
          stSettings.strAuthText3.empty());
  }
  return 0;
}
