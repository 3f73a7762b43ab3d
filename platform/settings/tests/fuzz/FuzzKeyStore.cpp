// Feeds arbitrary bytes to the key store as its file (KeyStore.xml as another process or an older
// version left it): every key the file names is read with its values and sub-keys, then one change
// makes the store write the file again, and a second store reads what was written. Whatever the
// store accepts must read back the same: every key, value, type and text the first store read is
// in the written file as it was, and a text or byte value never changes its type.
//
// Each input gets a new file in a new folder (removed afterwards) and new store objects, so nothing
// of one input is seen by the next.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CKeyStore.h"

namespace {

using Settings::CKeyStore;
using Settings::eStoreResult;

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

// The key paths the text names in path="..." attributes (the store's own form), as candidates to
// read; a name the store does not take is simply missing.
std::set<std::string> NamedPaths(const std::string& strText) {
  std::set<std::string> setPaths;
  for (std::size_t at = strText.find("path=\""); at != std::string::npos; at = strText.find("path=\"", at + 1)) {
    const std::size_t begin = at + 6;
    const std::size_t end = strText.find('"', begin);
    if (end == std::string::npos) break;
    setPaths.insert(strText.substr(begin, end - begin));
    if (setPaths.size() >= 32) break;
  }
  return setPaths;
}

using ValueKey = std::tuple<std::string, std::string>;
struct tagRead {
  bool bText = false;
  std::string strData;
};

// Every key reachable from the named paths, with its values.
void ReadAll(const CKeyStore& store, const std::set<std::string>& setStarts,
             std::set<std::string>& setKeys, std::map<ValueKey, tagRead>& mapValues) {
  std::vector<std::string> vecPending(setStarts.begin(), setStarts.end());
  while (!vecPending.empty() && setKeys.size() < 256) {
    const std::string strKey = vecPending.back();
    vecPending.pop_back();
    if (!store.HasKey(strKey) || !setKeys.insert(strKey).second) continue;
    std::vector<std::string> vecNames;
    Check(store.ListValues(strKey, vecNames) == eStoreResult::eOk);
    for (const std::string& strName : vecNames) {
      std::string strText;
      std::vector<uint8_t> vecBytes;
      const eStoreResult eText = store.GetText(strKey, strName, strText);
      const eStoreResult eBytes = store.GetBytes(strKey, strName, vecBytes);
      // A listed value is there, with exactly one of the two types.
      Check((eText == eStoreResult::eOk) != (eBytes == eStoreResult::eOk));
      Check(eText == eStoreResult::eOk || eText == eStoreResult::eWrongType);
      Check(eBytes == eStoreResult::eOk || eBytes == eStoreResult::eWrongType);
      tagRead stRead;
      stRead.bText = eText == eStoreResult::eOk;
      stRead.strData = stRead.bText ? strText : std::string(vecBytes.begin(), vecBytes.end());
      mapValues[{strKey, strName}] = stRead;
    }
    std::vector<std::string> vecSubKeys;
    Check(store.ListSubKeys(strKey, vecSubKeys) == eStoreResult::eOk);
    for (const std::string& strSub : vecSubKeys) vecPending.push_back(strKey + "/" + strSub);
  }
}

const std::string& Base() {
  static const std::string s_strBase = [] {
    char acTemplate[] = "/tmp/fuzz-keystore-XXXXXX";
    const char* pszFolder = mkdtemp(acTemplate);
    Check(pszFolder != nullptr);
    return std::string(pszFolder);
  }();
  return s_strBase;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  static unsigned s_uRun = 0;
  const std::string strFolder = Base() + "/" + std::to_string(++s_uRun);
  std::filesystem::create_directories(strFolder);
  const std::string strFile = strFolder + "/KeyStore.xml";
  FILE* pFile = std::fopen(strFile.c_str(), "wb");
  Check(pFile != nullptr);
  Check(std::fwrite(pData, 1, size, pFile) == size);
  std::fclose(pFile);
  const std::string strText(reinterpret_cast<const char*>(pData), size);
  const std::set<std::string> setStarts = NamedPaths(strText);

  std::set<std::string> setKeys;
  std::map<ValueKey, tagRead> mapValues;
  {
    CKeyStore store(strFile);
    ReadAll(store, setStarts, setKeys, mapValues);
    // A change writes the whole store again.
    if (store.CreateKey("FuzzProbe") == eStoreResult::eOk) {
      Check(store.SetText("FuzzProbe", "Written", "1") == eStoreResult::eOk);
    }
  }
  {
    CKeyStore reread(strFile);
    std::string strProbe;
    Check(reread.GetText("FuzzProbe", "Written", strProbe) == eStoreResult::eOk && strProbe == "1");
    for (const std::string& strKey : setKeys) Check(reread.HasKey(strKey));
    for (const auto& [key, stRead] : mapValues) {
      const auto& [strKey, strName] = key;
      if (stRead.bText) {
        std::string strText2;
        Check(reread.GetText(strKey, strName, strText2) == eStoreResult::eOk && strText2 == stRead.strData);
      } else {
        std::vector<uint8_t> vecBytes;
        Check(reread.GetBytes(strKey, strName, vecBytes) == eStoreResult::eOk &&
              std::string(vecBytes.begin(), vecBytes.end()) == stRead.strData);
      }
    }
  }
  std::error_code error;
  std::filesystem::remove_all(strFolder, error);
  return 0;
}
