#include "CKeyStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "CUserFolders.h"
#include "CXmlFile.h"
#include "tinyxml.h"

namespace Settings {

namespace {

constexpr const char* kRootElement = "KeyStore";
constexpr const char* kKeyElement = "Key";
constexpr const char* kValueElement = "Value";
constexpr const char* kTypeText = "text";
constexpr const char* kTypeBytes = "bytes";

std::string Fold(const std::string& strName) {
  std::string strFolded = strName;
  for (char& c : strFolded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return strFolded;
}

// Well-formed UTF-8 without a NUL: what the file can hold and give back unchanged.
bool IsStorableText(const std::string& strText) {
  const auto* p = reinterpret_cast<const unsigned char*>(strText.data());
  const auto* pEnd = p + strText.size();
  while (p < pEnd) {
    unsigned char c = *p;
    if (c == 0) return false;
    int iFollowing = 0;
    uint32_t dwCode = 0;
    if (c < 0x80) {
      ++p;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      iFollowing = 1;
      dwCode = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      iFollowing = 2;
      dwCode = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      iFollowing = 3;
      dwCode = c & 0x07;
    } else {
      return false;
    }
    if (pEnd - p <= iFollowing) return false;
    for (int i = 1; i <= iFollowing; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      dwCode = (dwCode << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values above the last code point.
    static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (dwCode < kSmallest[iFollowing] || (dwCode >= 0xD800 && dwCode <= 0xDFFF) ||
        dwCode > 0x10FFFF) {
      return false;
    }
    p += iFollowing + 1;
  }
  return true;
}

// "a\\b//c" -> "a/b/c"; false for a path without names or with a name that is not storable.
bool NormalizeKeyPath(const std::string& strKey, std::string& strPath) {
  strPath.clear();
  std::string strName;
  auto flush = [&]() {
    if (strName.empty()) return true;
    if (!IsStorableText(strName)) return false;
    if (!strPath.empty()) strPath += '/';
    strPath += strName;
    strName.clear();
    return true;
  };
  for (char c : strKey) {
    if (c == '/' || c == '\\') {
      if (!flush()) return false;
    } else {
      strName += c;
    }
  }
  return flush() && !strPath.empty();
}

std::string ToHex(const std::string& strBytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string strHex;
  strHex.reserve(strBytes.size() * 2);
  for (unsigned char c : strBytes) {
    strHex += kDigits[c >> 4];
    strHex += kDigits[c & 0x0F];
  }
  return strHex;
}

bool FromHex(const char* pszHex, std::string& strBytes) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  strBytes.clear();
  for (const char* p = pszHex; *p != '\0'; p += 2) {
    int iHigh = digit(p[0]);
    int iLow = p[1] == '\0' ? -1 : digit(p[1]);
    if (iHigh < 0 || iLow < 0) return false;
    strBytes += static_cast<char>(iHigh * 16 + iLow);
  }
  return true;
}

// Holds an exclusive advisory lock on a file for as long as it lives.
class CFileLock {
 public:
  explicit CFileLock(const std::string& strPath)
      : m_fd(open(strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (m_fd >= 0) {
      while (flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
          close(m_fd);
          m_fd = -1;
          break;
        }
      }
    }
  }
  ~CFileLock() {
    if (m_fd >= 0) close(m_fd);  // closing releases the lock
  }
  CFileLock(const CFileLock&) = delete;
  CFileLock& operator=(const CFileLock&) = delete;
  bool IsHeld() const { return m_fd >= 0; }

 private:
  int m_fd;
};

}  // namespace

const char* StoreResultText(eStoreResult eResult) {
  switch (eResult) {
    case eStoreResult::eOk: return "done";
    case eStoreResult::eKeyMissing: return "no such key";
    case eStoreResult::eValueMissing: return "no such value";
    case eStoreResult::eWrongType: return "the value has the other type";
    case eStoreResult::eBadName: return "bad key path, name or text";
    case eStoreResult::eFailed: return "the store file could not be written";
  }
  return "unknown result";
}

CKeyStore::CKeyStore() = default;

CKeyStore::CKeyStore(std::string strFilePath) : m_strFilePath(std::move(strFilePath)) {}

CKeyStore::~CKeyStore() = default;

std::string CKeyStore::UserStorePath() {
  std::string strFolder = KestoPlatform::CUserFolders::ConfigHome();
  if (strFolder.empty()) return {};
  return strFolder + "/Kesto/KeyStore.xml";
}

CKeyStore& CKeyStore::User() {
  static CKeyStore store(UserStorePath());
  return store;
}

CKeyStore::tagFileStamp CKeyStore::StampOfFile() const {
  tagFileStamp stamp;
  struct stat stInfo {};
  if (stat(m_strFilePath.c_str(), &stInfo) == 0) {
    stamp.bExists = true;
    stamp.device = stInfo.st_dev;
    stamp.inode = stInfo.st_ino;
    stamp.size = stInfo.st_size;
    stamp.mtimeNs = static_cast<int64_t>(stInfo.st_mtim.tv_sec) * 1000000000 + stInfo.st_mtim.tv_nsec;
  }
  return stamp;
}

void CKeyStore::ReadFileLocked(KeyMap& keys, tagFileStamp& stamp, bool& bUnreadable) const {
  keys.clear();
  bUnreadable = false;
  // A change after this stat shows as a new stamp at the next call, which reads again.
  stamp = StampOfFile();
  if (!stamp.bExists) return;  // no file yet: an empty store
  TiXmlDocument document;
  const TiXmlElement* pRoot = nullptr;
  if (KestoPlatform::CXmlFile::Load(m_strFilePath, document)) {
    pRoot = KestoPlatform::CXmlFile::Root(document, kRootElement);
  }
  if (pRoot == nullptr) {
    // An empty file is an empty store; anything else that cannot be read is kept at a change.
    bUnreadable = stamp.size != 0;
    return;
  }
  for (const TiXmlElement* pKey = pRoot->FirstChildElement(kKeyElement); pKey != nullptr;
       pKey = pKey->NextSiblingElement(kKeyElement)) {
    const char* pszPath = pKey->Attribute("path");
    std::string strPath;
    if (pszPath == nullptr || !NormalizeKeyPath(pszPath, strPath)) continue;
    tagKey& key = keys[Fold(strPath)];
    if (key.strPath.empty()) key.strPath = strPath;
    for (const TiXmlElement* pValue = pKey->FirstChildElement(kValueElement); pValue != nullptr;
         pValue = pValue->NextSiblingElement(kValueElement)) {
      const char* pszName = pValue->Attribute("name");
      const char* pszType = pValue->Attribute("type");
      const char* pszData = pValue->Attribute("data");
      if (pszName == nullptr || pszType == nullptr || pszData == nullptr) continue;
      // A name the store refuses to take could be neither read, changed nor deleted: the value is
      // passed over, as one the store could not have written.
      if (!IsStorableText(pszName)) continue;
      tagValue value;
      value.strName = pszName;
      if (std::strcmp(pszType, kTypeText) == 0) {
        // Likewise a text the store refuses to take: malformed UTF-8 would not read back as it
        // was written.
        if (!IsStorableText(pszData)) continue;
        value.eType = eValueType::eText;
        value.strData = pszData;
      } else if (std::strcmp(pszType, kTypeBytes) == 0) {
        value.eType = eValueType::eBytes;
        if (!FromHex(pszData, value.strData)) continue;
      } else {
        continue;
      }
      key.mapValues[Fold(value.strName)] = std::move(value);
    }
  }
  // Every parent of a stored key exists too.
  KeyMap parents;
  for (const auto& [strFolded, key] : keys) {
    for (std::size_t slash = key.strPath.find('/'); slash != std::string::npos;
         slash = key.strPath.find('/', slash + 1)) {
      std::string strParent = key.strPath.substr(0, slash);
      if (keys.count(Fold(strParent)) == 0) parents[Fold(strParent)].strPath = strParent;
    }
  }
  keys.merge(parents);
}

void CKeyStore::RefreshLocked() const {
  if (m_strFilePath.empty()) return;
  if (m_bLoaded && StampOfFile() == m_stamp) return;
  ReadFileLocked(m_keys, m_stamp, m_bUnreadable);
  m_bLoaded = true;
}

bool CKeyStore::WriteFileLocked(const KeyMap& keys, bool bKeepUnreadable) {
  TiXmlDocument document;
  TiXmlElement* pRoot = KestoPlatform::CXmlFile::Reset(document, kRootElement);
  pRoot->SetAttribute("version", 1);
  for (const auto& [strFolded, key] : keys) {
    auto* pKey = new TiXmlElement(kKeyElement);
    pKey->SetAttribute("path", key.strPath);
    for (const auto& [strFoldedName, value] : key.mapValues) {
      auto* pValue = new TiXmlElement(kValueElement);
      pValue->SetAttribute("name", value.strName);
      // Attribute values keep every character: TinyXML writes the ones below 32 as references.
      if (value.eType == eValueType::eText) {
        pValue->SetAttribute("type", kTypeText);
        pValue->SetAttribute("data", value.strData);
      } else {
        pValue->SetAttribute("type", kTypeBytes);
        pValue->SetAttribute("data", ToHex(value.strData));
      }
      pKey->LinkEndChild(pValue);
    }
    pRoot->LinkEndChild(pKey);
  }
  if (bKeepUnreadable) {
    // Never lose what could not be read: it stays beside the new file.
    const std::string strKept = m_strFilePath + ".unreadable";
    if (rename(m_strFilePath.c_str(), strKept.c_str()) != 0 && errno != ENOENT) return false;
  }
  // Controls keep sealed passwords among their values: the store is the user's alone.
  return KestoPlatform::CXmlFile::Save(m_strFilePath, document, KestoPlatform::CXmlFile::eAccess::eOwnerOnly);
}

template <typename TChange>
eStoreResult CKeyStore::Change(TChange fnChange) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_strFilePath.empty()) return fnChange(m_keys);
  if (!KestoPlatform::CUserFolders::CreateLevels(KestoPlatform::CUserFolders::FolderOf(m_strFilePath))) {
    return eStoreResult::eFailed;
  }
  CFileLock fileLock(m_strFilePath + ".lock");
  if (!fileLock.IsHeld()) return eStoreResult::eFailed;
  KeyMap keys;
  tagFileStamp stamp;
  bool bUnreadable = false;
  ReadFileLocked(keys, stamp, bUnreadable);
  eStoreResult eResult = fnChange(keys);
  if (eResult == eStoreResult::eOk) {
    if (!WriteFileLocked(keys, bUnreadable)) {
      // The change is not made; the view is what the file holds.
      m_keys.clear();
      m_bLoaded = false;
      return eStoreResult::eFailed;
    }
    m_stamp = StampOfFile();
    m_bUnreadable = false;
  } else {
    m_stamp = stamp;
    m_bUnreadable = bUnreadable;
  }
  m_keys = std::move(keys);
  m_bLoaded = true;
  return eResult;
}

bool CKeyStore::HasKey(const std::string& strKey) const {
  std::string strPath;
  if (!NormalizeKeyPath(strKey, strPath)) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  RefreshLocked();
  return m_keys.count(Fold(strPath)) != 0;
}

eStoreResult CKeyStore::CreateKey(const std::string& strKey) {
  std::string strPath;
  if (!NormalizeKeyPath(strKey, strPath)) return eStoreResult::eBadName;
  return Change([&](KeyMap& keys) {
    for (std::size_t slash = strPath.find('/');; slash = strPath.find('/', slash + 1)) {
      std::string strLevel = strPath.substr(0, slash);
      tagKey& key = keys[Fold(strLevel)];
      if (key.strPath.empty()) key.strPath = strLevel;
      if (slash == std::string::npos) break;
    }
    return eStoreResult::eOk;
  });
}

eStoreResult CKeyStore::DeleteKey(const std::string& strKey) {
  std::string strPath;
  if (!NormalizeKeyPath(strKey, strPath)) return eStoreResult::eBadName;
  const std::string strFolded = Fold(strPath);
  return Change([&](KeyMap& keys) {
    if (keys.erase(strFolded) == 0) return eStoreResult::eKeyMissing;
    const std::string strPrefix = strFolded + "/";
    for (auto it = keys.lower_bound(strPrefix);
         it != keys.end() && it->first.compare(0, strPrefix.size(), strPrefix) == 0;) {
      it = keys.erase(it);
    }
    return eStoreResult::eOk;
  });
}

eStoreResult CKeyStore::GetValue(const std::string& strKey, const std::string& strName,
                                 eValueType eType, std::string& strData) const {
  std::string strPath;
  if (!NormalizeKeyPath(strKey, strPath) || !IsStorableText(strName)) return eStoreResult::eBadName;
  std::lock_guard<std::mutex> guard(m_lock);
  RefreshLocked();
  auto itKey = m_keys.find(Fold(strPath));
  if (itKey == m_keys.end()) return eStoreResult::eKeyMissing;
  auto itValue = itKey->second.mapValues.find(Fold(strName));
  if (itValue == itKey->second.mapValues.end()) return eStoreResult::eValueMissing;
  if (itValue->second.eType != eType) return eStoreResult::eWrongType;
  strData = itValue->second.strData;
  return eStoreResult::eOk;
}

eStoreResult CKeyStore::SetValue(const std::string& strKey, const std::string& strName,
                                 eValueType eType, const std::string& strData) {
  std::string strPath;
  if (!NormalizeKeyPath(strKey, strPath) || !IsStorableText(strName)) return eStoreResult::eBadName;
  if (eType == eValueType::eText && !IsStorableText(strData)) return eStoreResult::eBadName;
  return Change([&](KeyMap& keys) {
    auto itKey = keys.find(Fold(strPath));
    if (itKey == keys.end()) return eStoreResult::eKeyMissing;
    tagValue& value = itKey->second.mapValues[Fold(strName)];
    if (value.strName.empty()) value.strName = strName;
    value.eType = eType;
    value.strData = strData;
    return eStoreResult::eOk;
  });
}

eStoreResult CKeyStore::GetText(const std::string& strKey, const std::string& strName,
                                std::string& strText) const {
  return GetValue(strKey, strName, eValueType::eText, strText);
}

eStoreResult CKeyStore::SetText(const std::string& strKey, const std::string& strName,
                                const std::string& strText) {
  return SetValue(strKey, strName, eValueType::eText, strText);
}

eStoreResult CKeyStore::GetBytes(const std::string& strKey, const std::string& strName,
                                 std::vector<uint8_t>& vecBytes) const {
  std::string strData;
  eStoreResult eResult = GetValue(strKey, strName, eValueType::eBytes, strData);
  if (eResult == eStoreResult::eOk) vecBytes.assign(strData.begin(), strData.end());
  return eResult;
}

eStoreResult CKeyStore::SetBytes(const std::string& strKey, const std::string& strName,
                                 const std::vector<uint8_t>& vecBytes) {
  return SetValue(strKey, strName, eValueType::eBytes,
                  std::string(vecBytes.begin(), vecBytes.end()));
}

eStoreResult CKeyStore::DeleteValue(const std::string& strKey, const std::string& strName) {
  std::string strPath;
  if (!NormalizeKeyPath(strKey, strPath) || !IsStorableText(strName)) return eStoreResult::eBadName;
  return Change([&](KeyMap& keys) {
    auto itKey = keys.find(Fold(strPath));
    if (itKey == keys.end()) return eStoreResult::eKeyMissing;
    if (itKey->second.mapValues.erase(Fold(strName)) == 0) return eStoreResult::eValueMissing;
    return eStoreResult::eOk;
  });
}

eStoreResult CKeyStore::ListValues(const std::string& strKey,
                                   std::vector<std::string>& vecNames) const {
  std::string strPath;
  if (!NormalizeKeyPath(strKey, strPath)) return eStoreResult::eBadName;
  std::lock_guard<std::mutex> guard(m_lock);
  RefreshLocked();
  auto itKey = m_keys.find(Fold(strPath));
  if (itKey == m_keys.end()) return eStoreResult::eKeyMissing;
  vecNames.clear();
  for (const auto& [strFolded, value] : itKey->second.mapValues) vecNames.push_back(value.strName);
  return eStoreResult::eOk;
}

eStoreResult CKeyStore::ListSubKeys(const std::string& strKey,
                                    std::vector<std::string>& vecNames) const {
  std::string strPath;
  if (!NormalizeKeyPath(strKey, strPath)) return eStoreResult::eBadName;
  std::lock_guard<std::mutex> guard(m_lock);
  RefreshLocked();
  const std::string strFolded = Fold(strPath);
  if (m_keys.count(strFolded) == 0) return eStoreResult::eKeyMissing;
  vecNames.clear();
  const std::string strPrefix = strFolded + "/";
  for (auto it = m_keys.lower_bound(strPrefix);
       it != m_keys.end() && it->first.compare(0, strPrefix.size(), strPrefix) == 0; ++it) {
    std::string strRest = it->second.strPath.substr(strPrefix.size());
    if (strRest.find('/') == std::string::npos) vecNames.push_back(strRest);
  }
  return eStoreResult::eOk;
}

}  // namespace Settings
