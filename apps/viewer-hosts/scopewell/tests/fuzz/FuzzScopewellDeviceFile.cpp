// libFuzzer target: NetworkDeviceInfo.xml as Scopewell reads it (the file's bytes, then the
// rows with their passwords opened or taken as typed).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "CScopewellDeviceList.h"
#include "CSecretBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t size) {
  static const std::string s_strFolder = [] {
    char acTemplate[] = "/tmp/fuzz-scopewell-XXXXXX";
    const char* pszFolder = mkdtemp(acTemplate);
    return std::string(pszFolder != nullptr ? pszFolder : "/tmp");
  }();
  static KestoPlatform::CSecretBox s_secrets(s_strFolder + "/secret.key");
  const std::string strPath = s_strFolder + "/NetworkDeviceInfo.xml";
  FILE* pFile = std::fopen(strPath.c_str(), "wb");
  if (pFile == nullptr) return 0;
  std::fwrite(pData, 1, size, pFile);
  std::fclose(pFile);
  auto vecRows = Scopewell::CScopewellDeviceList::Read(strPath, s_secrets);
  // Every text of a row comes from the file's bytes.
  for (const auto& row : vecRows)
    if (row.strCloudId.size() + row.strName.size() + row.strUser.size() + row.strChannels.size() > size) __builtin_trap();
  return 0;
}
