#include "LocalStorageSettings.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "CKeyStore.h"
#include "CSafePath.h"

namespace NvrStorage {

namespace {

constexpr const char* kCircularRecord = "CircularRecord";
constexpr const char* kRecTimeLen = "RecTimeLen";
constexpr const char* kDisks = "Disks";
constexpr const char* kPictureRoots = "PictureRoots";
constexpr const char* kSubStream = "SubStream";
// The lengths the store reads: a longer value counts as missing.
constexpr std::size_t kMaxShortText = 259;
constexpr std::size_t kMaxSubStreamBytes = 260;
// A longer line of "Disks" is no folder path.
constexpr std::size_t kMaxRootLength = 4095;

using Settings::eStoreResult;

bool ReadShortText(const Settings::CKeyStore& store, const char* pszName, std::string& strText) {
  if (store.GetText(kSettingsKey, pszName, strText) != eStoreResult::eOk) return false;
  // Up to the first NUL, as a text read from the registry ends there.
  strText.resize(std::strlen(strText.c_str()));
  return strText.size() <= kMaxShortText;
}

// "SubStream" is raw bytes; a text written by someone else is taken as its bytes.
bool ReadSubStream(const Settings::CKeyStore& store, std::vector<uint8_t>& vecBytes) {
  eStoreResult eResult = store.GetBytes(kSettingsKey, kSubStream, vecBytes);
  if (eResult == eStoreResult::eWrongType) {
    std::string strText;
    eResult = store.GetText(kSettingsKey, kSubStream, strText);
    vecBytes.assign(strText.begin(), strText.end());
  }
  return eResult == eStoreResult::eOk && vecBytes.size() <= kMaxSubStreamBytes;
}

}  // namespace

int32_t ParseDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                             text[i] == '\r' || text[i] == '\v' || text[i] == '\f'))
    ++i;
  bool bNegative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) bNegative = text[i++] == '-';
  int64_t llValue = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    llValue = llValue * 10 + (text[i] - '0');
    // Held to the range, so that a long run of digits never overflows.
    if (llValue > static_cast<int64_t>(INT_MAX) + 1) llValue = static_cast<int64_t>(INT_MAX) + 1;
  }
  if (bNegative) llValue = -llValue;
  if (llValue > INT_MAX) llValue = INT_MAX;
  return static_cast<int32_t>(llValue);
}

std::vector<std::string> ParseDisks(std::string_view text) {
  std::vector<std::string> vecDisks;
  std::size_t nStart = 0;
  while (nStart <= text.size()) {
    std::size_t nEnd = text.find('\n', nStart);
    if (nEnd == std::string_view::npos) nEnd = text.size();
    std::string strLine(text.substr(nStart, nEnd - nStart));
    if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
    std::string strRoot;
    // A root that ends in a carriage return is left out: written back as its line, the reader
    // would take that character for the line's end, and each save would change the root.
    if (!strLine.empty() && strLine.size() <= kMaxRootLength &&
        KestoPlatform::CSafePath::Normalize(strLine, strRoot) && strRoot.back() != '\r')
      vecDisks.push_back(strRoot);
    nStart = nEnd + 1;
  }
  return vecDisks;
}

std::string FormatDisks(const std::vector<std::string>& vecDisks) {
  std::string strText;
  for (const std::string& strDisk : vecDisks) {
    if (!strText.empty()) strText += '\n';
    strText += strDisk;
  }
  return strText;
}

bool LoadStorageSettings(const Settings::CKeyStore& store, LocalStorageSettings& stSettings) {
  if (!store.HasKey(kSettingsKey)) return false;
  std::string strText;
  // Exactly "TRUE": the reader has always compared case-sensitively.
  if (ReadShortText(store, kCircularRecord, strText)) stSettings.bCircularRecord = strText == "TRUE";
  if (ReadShortText(store, kRecTimeLen, strText)) stSettings.nRecTimeLen = ParseDecimal(strText);
  if (store.GetText(kSettingsKey, kDisks, strText) == eStoreResult::eOk) {
    for (std::string& strDisk : ParseDisks(strText)) stSettings.vecDisks.push_back(std::move(strDisk));
  }
  std::vector<uint8_t> vecBytes;
  if (ReadSubStream(store, vecBytes)) {
    stSettings.abySubStream.fill(0);
    for (std::size_t i = 0; i < vecBytes.size() && i < kSubStreamChannels; ++i)
      stSettings.abySubStream[i] = vecBytes[i];
  }
  return true;
}

bool SaveStorageSettings(Settings::CKeyStore& store, const LocalStorageSettings& stSettings) {
  if (store.CreateKey(kSettingsKey) != eStoreResult::eOk) return false;
  if (store.SetText(kSettingsKey, kCircularRecord, stSettings.bCircularRecord ? "TRUE" : "FALSE") !=
      eStoreResult::eOk)
    return false;
  if (store.SetText(kSettingsKey, kRecTimeLen, std::to_string(stSettings.nRecTimeLen)) !=
      eStoreResult::eOk)
    return false;
  if (store.SetText(kSettingsKey, kDisks, FormatDisks(stSettings.vecDisks)) != eStoreResult::eOk)
    return false;
  const std::vector<uint8_t> vecBytes(stSettings.abySubStream.begin(), stSettings.abySubStream.end());
  return store.SetBytes(kSettingsKey, kSubStream, vecBytes) == eStoreResult::eOk;
}

std::vector<std::string> LoadPictureRoots(const Settings::CKeyStore& store) {
  std::string strText;
  if (store.GetText(kSettingsKey, kPictureRoots, strText) != eStoreResult::eOk) return {};
  return ParseDisks(strText);
}

bool AddPictureRoot(Settings::CKeyStore& store, const std::string& strRoot) {
  std::vector<std::string> vecRoots = LoadPictureRoots(store);
  if (std::find(vecRoots.begin(), vecRoots.end(), strRoot) != vecRoots.end()) return true;
  vecRoots.push_back(strRoot);
  return store.CreateKey(kSettingsKey) == eStoreResult::eOk &&
         store.SetText(kSettingsKey, kPictureRoots, FormatDisks(vecRoots)) == eStoreResult::eOk;
}

}  // namespace NvrStorage
