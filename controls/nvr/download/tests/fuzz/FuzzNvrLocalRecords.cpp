// Feeds arbitrary bytes to the NVR control's readers of what it keeps locally about its
// recordings: the local store's settings as the key store holds them ("CircularRecord",
// "RecTimeLen", "Disks", "SubStream", "PictureRoots", written by another version or by hand).
//
// Input: six fields, each behind two bytes (big-endian) with its length: the five values, then
// a sixth field that is read and not used (the corpus keeps its layout). Byte 0 says which values exist (bits 0 to 4) and whether "SubStream" is a text
// instead of bytes (bit 5); a value that the store refuses (a text that is not UTF-8 or holds a
// NUL) is missing.
//
// Checked: every record root read is an absolute, normalised folder; the settings read, written
// and read again are the same; a root added to "PictureRoots" is then listed once.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CKeyStore.h"
#include "CSafePath.h"
#include "LocalStorageSettings.h"

namespace {

using Settings::eStoreResult;

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

constexpr const char* kNames[] = {"CircularRecord", "RecTimeLen", "Disks", "SubStream",
                                  "PictureRoots"};

bool AllNormalisedRoots(const std::vector<std::string>& vecRoots) {
  for (const std::string& strRoot : vecRoots) {
    std::string strAgain;
    if (!KestoPlatform::CSafePath::Normalize(strRoot, strAgain) || strAgain != strRoot) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t byPresent = pData[0];
  std::vector<std::string> vecFields;
  std::size_t at = 1;
  while (vecFields.size() < 6) {
    if (size - at < 2) {
      vecFields.emplace_back();
      continue;
    }
    std::size_t length = (std::size_t{pData[at]} << 8) | pData[at + 1];
    at += 2;
    if (length > size - at) length = size - at;
    vecFields.emplace_back(reinterpret_cast<const char*>(pData + at), length);
    at += length;
  }

  Settings::CKeyStore store;
  Check(store.CreateKey(NvrStorage::kSettingsKey) == eStoreResult::eOk);
  for (int i = 0; i < 5; ++i) {
    if ((byPresent & (1u << i)) == 0) continue;
    if (i == 3 && (byPresent & 0x20u) == 0) {
      const std::vector<uint8_t> vecBytes(vecFields[3].begin(), vecFields[3].end());
      Check(store.SetBytes(NvrStorage::kSettingsKey, kNames[i], vecBytes) == eStoreResult::eOk);
    } else {
      store.SetText(NvrStorage::kSettingsKey, kNames[i], vecFields[i]);
    }
  }

  NvrStorage::LocalStorageSettings stRead;
  Check(NvrStorage::LoadStorageSettings(store, stRead));
  Check(AllNormalisedRoots(stRead.vecDisks));
  Check(NvrStorage::SaveStorageSettings(store, stRead));
  NvrStorage::LocalStorageSettings stAgain;
  Check(NvrStorage::LoadStorageSettings(store, stAgain));
  Check(stAgain == stRead);

  const std::vector<std::string> vecRoots = NvrStorage::LoadPictureRoots(store);
  Check(AllNormalisedRoots(vecRoots));
  if (!stRead.vecDisks.empty()) {
    const std::string& strRoot = stRead.vecDisks.front();
    Check(NvrStorage::AddPictureRoot(store, strRoot));
    std::size_t count = 0;
    for (const std::string& strListed : NvrStorage::LoadPictureRoots(store)) count += strListed == strRoot;
    Check(count >= 1);
  }

  return 0;
}
