/*
 * Keeps two lists of PTZ protocols, installed and available, over one configuration block, and
 * matches them with library files in a local folder. Fill rebuilds both lists from the block, and
 * SetFolder then adds the libraries that no entry covers. SwitchEntry writes to the device first
 * and touches the block and the lists only once that succeeded. Refresh refills the lists from the
 * device, which drops the folder's libraries until SetFolder is called again.
 */
#include "PtzProtocols.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "ConfigStore.h"
#include "ConfigTransfer.h"
#include "ControlText.h"

namespace NvrConfig {

namespace {

namespace fs = std::filesystem;
constexpr uint32_t kGetPtz = 113, kSetPtz = 114;

// Loops and index checks over PTZPro take their bound from here instead of reading PtzCount
// directly.
int32_t EntryCount(const PTZProCfgStruct& stBlock) { return ClampCount(stBlock.PtzCount, kMaxPtzEntries); }

// Whether a text begins with a prefix, ASCII letters compared without case.
bool BeginsIgnoringCase(const std::string& strText, const std::string& strPrefix) {
  // The size test must come first, because std::equal reads as many characters of the text as the
  // prefix has.
  return strText.size() >= strPrefix.size() && std::equal(strPrefix.begin(), strPrefix.end(), strText.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

// Returns names without the extension, so "libabc.so" gives "libabc". A folder that can't be
// opened gives an empty set.
std::set<std::string> ScanProtocolFolder(const std::string& strFolder) {
  std::set<std::string> setNames;
  std::error_code error;
  // A successful increment clears the error code, so a failed is_directory on one entry doesn't
  // end the scan.
  for (fs::directory_iterator it(strFolder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_directory(error)) continue;
    const std::string strName = it->path().filename().string();
    const std::size_t dot = strName.rfind('.');
    // Only the part after the last dot counts: "libabc.so.1" is skipped.
    if (dot == std::string::npos || strName.compare(dot + 1, std::string::npos, "so") != 0) continue;
    if (strName.compare(0, 3, "lib") != 0) continue;
    std::error_code sizeError;
    const auto size = fs::file_size(it->path(), sizeError);
    if (sizeError || size == 0) continue;
    setNames.insert(strName.substr(0, dot));
  }
  return setNames;
}

// Builds a single file name, or returns an empty string as refusal: "abc" and "libabc" both become
// "libabc.so". Separators and ".." are refused because callers append the result to the folder.
std::string ProtocolLibraryName(const std::string& strProtocol) {
  if (strProtocol.empty() || strProtocol == "." || strProtocol.find("..") != std::string::npos) return {};
  // Read as unsigned so that bytes above 0x7F aren't negative and caught by the control character
  // test.
  for (unsigned char c : strProtocol)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return {};
  std::string strName = strProtocol + ".so";
  if (strName.compare(0, 3, "lib") != 0) strName = "lib" + strName;
  return strName.size() <= kMaxLocalPath ? strName : std::string();
}

CPtzProtocols::CPtzProtocols() : CPtzProtocols(CConfigStore::Instance().m_stPtzProtocols.stWorking) {}

CPtzProtocols::CPtzProtocols(PTZProCfgStruct& stWorking) : m_stWorking(stWorking) { Fill(); }

void CPtzProtocols::Fill() {
  m_vecInstalled.clear();
  m_vecAvailable.clear();
  const PTZProCfgStruct& stBlock = Working();
  for (int32_t i = 0; i < EntryCount(stBlock); ++i) {
    const PTZProStruct& stEntry = stBlock.PTZPro[i];
    // The item's dwData is the index in PTZPro, by which SwitchEntry finds it again; folder
    // libraries carry kLocalLibrary instead.
    tagProtocolItem stItem{NvrCommon::BoundedText(stEntry.PTZName, sizeof stEntry.PTZName), static_cast<uint32_t>(i)};
    (stEntry.Useable != 0 ? m_vecInstalled : m_vecAvailable).push_back(stItem);
  }
}

void CPtzProtocols::SetFolder(const std::string& strFolder, const std::string& strLeftOut) {
  // Items of the previous folder go first, so repeated calls don't pile up and an empty folder
  // simply removes them.
  std::erase_if(m_vecAvailable, [](const tagProtocolItem& stItem) { return stItem.dwData == kLocalLibrary; });
  m_strFolder = strFolder;
  if (m_strFolder.empty()) return;
  for (const std::string& strName : ScanProtocolFolder(m_strFolder)) {
    if (strName == strLeftOut) continue;
    // A library is left out when an entry of either list begins with its name.
    auto taken = [&](const tagProtocolItem& stItem) { return BeginsIgnoringCase(stItem.strName, strName); };
    // An entry "LIBABC_2" therefore keeps "libabc" out. Items added earlier in this loop count
    // too, so of "libA" and "liba" only the first is listed.
    if (std::any_of(m_vecInstalled.begin(), m_vecInstalled.end(), taken) ||
        std::any_of(m_vecAvailable.begin(), m_vecAvailable.end(), taken))
      continue;
    m_vecAvailable.push_back({strName, kLocalLibrary});
  }
}

int32_t CPtzProtocols::AddedProtocols() const {
  const PTZProCfgStruct& stBlock = Working();
  int32_t nAdded = 0;
  for (int32_t i = 0; i < EntryCount(stBlock); ++i) nAdded += stBlock.PTZPro[i].System == 0 ? 1 : 0;
  return nAdded;
}

bool CPtzProtocols::IsSystem(uint32_t dwEntry) const {
  return dwEntry < static_cast<uint32_t>(EntryCount(Working())) && Working().PTZPro[dwEntry].System != 0;
}

bool CPtzProtocols::SwitchEntry(NCL::ICiu& ciu, int32_t hUser, uint32_t dwEntry, bool bInstall) {
  PTZProCfgStruct& stWorking = Working();
  const int32_t nCount = EntryCount(stWorking);
  if (dwEntry >= static_cast<uint32_t>(nCount)) return false;
  // The change is made on a copy, so a failed SetConfig leaves the working block as it was.
  auto pCopy = std::make_unique<PTZProCfgStruct>(stWorking);
  // In the request, Valid marks just the entry being switched.
  for (int32_t i = 0; i < nCount; ++i) pCopy->PTZPro[i].Valid = 0;
  pCopy->PTZPro[dwEntry].Useable = bInstall ? 1 : 0;
  pCopy->PTZPro[dwEntry].Valid = 1;
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  CfgInfoBuffer& stBuffer = *pBuffer;
  stBuffer.m_dwMainCommand = kSetPtz;
  stBuffer.m_dwAssistCommand = kWholeBlock;
  stBuffer.m_dwConfigLen = sizeof *pCopy;
  std::memcpy(stBuffer.m_acConfig, pCopy.get(), sizeof *pCopy);
  if (ciu.SetConfig(hUser, &stBuffer) != 0) return false;
  // The marks served the request only; the block that is kept has all counted entries valid again.
  for (int32_t i = 0; i < nCount; ++i) pCopy->PTZPro[i].Valid = 1;
  stWorking = *pCopy;
  std::vector<tagProtocolItem>& vecFrom = bInstall ? m_vecAvailable : m_vecInstalled;
  std::vector<tagProtocolItem>& vecTo = bInstall ? m_vecInstalled : m_vecAvailable;
  // An entry already on the wanted side isn't found here, so it never appears twice.
  auto it = std::find_if(vecFrom.begin(), vecFrom.end(), [&](const tagProtocolItem& stItem) { return stItem.dwData == dwEntry; });
  if (it != vecFrom.end()) {
    vecTo.push_back(*it);
    vecFrom.erase(it);
  }
  return true;
}

// Replaces the whole working block, including edits not yet sent. On failure the block and the
// lists stay unchanged.
bool CPtzProtocols::Refresh(NCL::ICiu& ciu, int32_t hUser) {
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  pBuffer->m_dwMainCommand = kGetPtz;
  pBuffer->m_dwAssistCommand = kWholeBlock;
  if (ciu.GetConfig(hUser, pBuffer.get()) != 0) return false;
  std::memcpy(&Working(), pBuffer->m_acConfig, sizeof(PTZProCfgStruct));
  Fill();
  return true;
}

// An empty result means no download; pstrLibrary is written only when a path is returned.
std::string CPtzProtocols::DownloadPath(const std::string& strProtocol, std::string* pstrLibrary) const {
  if (m_strFolder.empty()) return {};
  const std::string strLibrary = ProtocolLibraryName(strProtocol);
  if (strLibrary.empty()) return {};
  const std::string strPath = (fs::path(m_strFolder) / strLibrary).string();
  std::error_code error;
  // A file of that name stays as it is: the download never overwrites one.
  if (strPath.size() > kMaxLocalPath || fs::exists(strPath, error)) return {};
  if (pstrLibrary != nullptr) *pstrLibrary = strLibrary;
  return strPath;
}

// Unlike DownloadPath, this accepts a name whether or not the file exists.
std::string CPtzProtocols::UploadPath(const std::string& strLibraryBase, std::string* pstrLibrary) const {
  if (m_strFolder.empty()) return {};
  const std::string strLibrary = ProtocolLibraryName(strLibraryBase);
  if (strLibrary.empty()) return {};
  const std::string strPath = (fs::path(m_strFolder) / strLibrary).string();
  if (strPath.size() > kMaxLocalPath) return {};
  if (pstrLibrary != nullptr) *pstrLibrary = strLibrary;
  return strPath;
}

}  // namespace NvrConfig
