// Feeds arbitrary bytes to the transport's device directory as its file (the text another
// process, a test or the simulator, left there): every device read from it, then one device added
// and one removed through the directory's own writing, and the file read again.
//
// Checked: every entry read has an id and a host without white space and a port from 1 to
// 65535, no id twice; each entry can be found by its id with the same host and port; after the
// addition the directory holds the new device with its host and port and every other device as
// before; after the removal the removed one is gone and the others are unchanged.
//
// Each input gets a file of its own (removed afterwards); the variable that names the directory
// names it for the writes.

#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "VexoDeviceDirectory.h"

namespace {

using VexoDeviceDirectory::Entry;

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

bool IsWord(const std::string& str) {
  if (str.empty()) return false;
  for (char c : str) {
    if (std::isspace(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

const Entry* FindEntry(const std::vector<Entry>& vecEntries, const std::string& strId) {
  for (const Entry& entry : vecEntries) {
    if (entry.strDeviceId == strId) return &entry;
  }
  return nullptr;
}

bool SameEntry(const Entry& a, const Entry& b) {
  return a.strDeviceId == b.strDeviceId && a.strHost == b.strHost && a.wPort == b.wPort;
}

const std::string& Folder() {
  static const std::string s_strFolder = [] {
    char acTemplate[] = "/tmp/fuzz-vexo-directory-XXXXXX";
    const char* pszFolder = mkdtemp(acTemplate);
    Check(pszFolder != nullptr);
    return std::string(pszFolder);
  }();
  return s_strFolder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  const std::string strPath = Folder() + "/directory.txt";
  FILE* pFile = std::fopen(strPath.c_str(), "wb");
  Check(pFile != nullptr);
  Check(std::fwrite(pData, 1, size, pFile) == size);
  std::fclose(pFile);
  setenv(VexoDeviceDirectory::kPathVariable, strPath.c_str(), 1);

  const std::vector<Entry> vecRead = VexoDeviceDirectory::ReadAllFrom(strPath);
  std::set<std::string> setIds;
  for (const Entry& entry : vecRead) {
    Check(IsWord(entry.strDeviceId) && IsWord(entry.strHost) && entry.wPort != 0);
    Check(setIds.insert(entry.strDeviceId).second);
    const auto found = VexoDeviceDirectory::FindIn(strPath, entry.strDeviceId);
    Check(found.has_value() && SameEntry(*found, entry));
  }

  // A device of the input replaced, or a new one when the input names none.
  const std::string strNewId = vecRead.empty() ? std::string("fuzz-device") : vecRead.back().strDeviceId;
  Check(VexoDeviceDirectory::Add(strNewId, "127.0.0.1", 7001));
  const std::vector<Entry> vecAdded = VexoDeviceDirectory::ReadAll();
  const Entry* pAdded = FindEntry(vecAdded, strNewId);
  Check(pAdded != nullptr && pAdded->strHost == "127.0.0.1" && pAdded->wPort == 7001);
  Check(vecAdded.size() == vecRead.size() + (vecRead.empty() ? 1 : 0));
  for (const Entry& entry : vecRead) {
    if (entry.strDeviceId == strNewId) continue;
    const Entry* pKept = FindEntry(vecAdded, entry.strDeviceId);
    Check(pKept != nullptr && SameEntry(*pKept, entry));
  }

  // The first device of the input removed.
  if (!vecRead.empty()) {
    const std::string strGone = vecRead.front().strDeviceId;
    Check(VexoDeviceDirectory::Remove(strGone));
    const std::vector<Entry> vecLeft = VexoDeviceDirectory::ReadAll();
    Check(FindEntry(vecLeft, strGone) == nullptr);
    Check(vecLeft.size() + 1 == vecAdded.size());
    for (const Entry& entry : vecAdded) {
      if (entry.strDeviceId == strGone) continue;
      const Entry* pKept = FindEntry(vecLeft, entry.strDeviceId);
      Check(pKept != nullptr && SameEntry(*pKept, entry));
    }
  }
  unlink(strPath.c_str());
  return 0;
}
