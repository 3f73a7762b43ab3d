/*
 * Loads, changes and creates the XML settings file through TinyXML, parsing it afresh for each
 * operation. The two start readers turn attributes into CRuntimeSettings values with fallbacks,
 * while the login and snapshot functions pass lists of ConfigValue entries to Read and Write.
 * Searches under the Config root only move forward, so elements must be asked for in the order in
 * which they stand in the file, the order CreateIfMissing lays down. Write changes the parsed
 * document in memory and saves it whole.
 */
#include "CSettingsFile.h"

#include <tinyxml.h>

#include <unistd.h>

#include <cctype>
#include <climits>

#include "CPasswordHash.h"
#include "CXmlFile.h"

namespace Orvane {

// The settings file holds the program account's password hash: it is the user's alone.
constexpr KestoPlatform::CXmlFile::eAccess kConfigAccess = KestoPlatform::CXmlFile::eAccess::eOwnerOnly;

namespace {

// The cursor of the readers: each search starts after the element found before.
class CElementCursor {
 public:
  explicit CElementCursor(TiXmlElement* pParent) : m_pParent(pParent) {}
  TiXmlElement* Find(const char* pszName) {
    TiXmlElement* pFound = CSettingsFile::FindAfter(m_pParent, m_pLast, pszName);
    // A miss leaves the position alone, so an absent element does not hide the ones after it.
    if (pFound != nullptr) m_pLast = pFound;
    return pFound;
  }

 private:
  // Not owned: both pointers lead into the caller's TiXmlDocument, which has to outlive the
  // cursor.
  TiXmlElement* m_pParent;
  TiXmlElement* m_pLast = nullptr;
};

bool IsEmpty(const char* pszText) { return pszText == nullptr || pszText[0] == '\0'; }

// Finds each value's element with the readers' cursor, one search per run of entries of the same
// element, and calls the function with the element (null when not found).
template <typename TFunction>
void ForEachElement(TiXmlElement* pConfig, std::vector<ConfigValue>& vecValues, TFunction fn) {
  CElementCursor cursor(pConfig);
  TiXmlElement* pElement = nullptr;
  for (std::size_t i = 0; i < vecValues.size(); ++i) {
    // The three Login entries of ReadLogin share one search. Entries of one element must stay
    // adjacent: a Login entry after a Path entry would look for another Login further down. The
    // test for 0 comes first because it guards the i - 1 index.
    if (i == 0 || vecValues[i].strElement != vecValues[i - 1].strElement) {
      pElement = cursor.Find(vecValues[i].strElement.c_str());
    }
    // Set before the call, so a caller can tell a missing element from a missing attribute.
    vecValues[i].bElementFound = pElement != nullptr;
    fn(pElement, vecValues[i]);
  }
}

}  // namespace

// Skips leading white space, takes one optional sign and stops at the first non-digit: " -12ab"
// gives -12, while null, empty text and "ab" give 0.
int32_t CSettingsFile::AtoiText(const char* pszText) {
  if (pszText == nullptr) return 0;
  while (std::isspace(static_cast<unsigned char>(*pszText))) ++pszText;
  bool bNegative = false;
  if (*pszText == '+' || *pszText == '-') bNegative = *pszText++ == '-';
  int64_t qwValue = 0;
  while (std::isdigit(static_cast<unsigned char>(*pszText))) {
    qwValue = qwValue * 10 + (*pszText++ - '0');
    // Clamping at each digit keeps the 64-bit value from overflowing however long the text is:
    // "9999999999" gives 2147483647, and with a minus sign -2147483647.
    if (qwValue > INT32_MAX) qwValue = INT32_MAX;
  }
  return static_cast<int32_t>(bNegative ? -qwValue : qwValue);
}

// Looks at direct children only and compares names exactly, case included. A null pAfter starts at
// the first child; otherwise pAfter must be a child of pParent, and the search neither includes it
// nor wraps round.
TiXmlElement* CSettingsFile::FindAfter(TiXmlElement* pParent, TiXmlElement* pAfter,
                                       const char* pszName) {
  if (pParent == nullptr) return nullptr;
  TiXmlElement* pElement =
      pAfter != nullptr ? pAfter->NextSiblingElement() : pParent->FirstChildElement();
  for (; pElement != nullptr; pElement = pElement->NextSiblingElement()) {
    if (pElement->ValueStr() == pszName) return pElement;
  }
  return nullptr;
}

void CSettingsFile::ReadControlPanelStart(const std::string& strConfigXmlPath,
                                          const std::string& strConfigFolder,
                                          CRuntimeSettings& settings) {
  // Set before the file is opened, so a missing file, a missing Path or a refused path all leave
  // the config folder in force.
  settings.SetRecordPath(strConfigFolder);
  TiXmlDocument document;
  if (!KestoPlatform::CXmlFile::Load(strConfigXmlPath, document)) return;
  TiXmlElement* pConfig = KestoPlatform::CXmlFile::Root(document, "Config");
  if (pConfig == nullptr) return;
  CElementCursor cursor(pConfig);
  if (TiXmlElement* pPath = cursor.Find("Path")) {
    // A drive letter or any other relative text would put records below the working directory.
    const char* pszRecordPath = pPath->Attribute("recordPath");
    if (!IsEmpty(pszRecordPath) && pszRecordPath[0] == '/') settings.SetRecordPath(pszRecordPath);
  }
  if (TiXmlElement* pRecord = cursor.Find("Record")) {
    const char* pszFileTime = pRecord->Attribute("recordFileTime");
    const int32_t nMinutes = AtoiText(pszFileTime);
    // Stored in seconds: "15" becomes 900. Missing text, 0 and negative numbers all take the
    // default.
    settings.nRecordFileSeconds.store(
        (nMinutes > 0 ? nMinutes : CRuntimeSettings::kDefaultRecordFileMinutes) * 60);
    const char* pszReserve = pRecord->Attribute("diskReserve");
    // Only missing or empty text takes the default here; unlike the minutes above, a written "0"
    // stays 0.
    settings.nDiskReserveMB.store(IsEmpty(pszReserve) ? CRuntimeSettings::kDefaultDiskReserveMB
                                                      : AtoiText(pszReserve));
    const char* pszCount = pRecord->Attribute("trunFileCount");
    settings.nTrunFileCount.store(IsEmpty(pszCount) ? CRuntimeSettings::kDefaultTrunFileCount
                                                    : AtoiText(pszCount));
  }
}

// An element that is not found leaves its settings as they were; the fallbacks below apply to
// attributes of an element that exists.
void CSettingsFile::ReadMainWindowStart(const std::string& strConfigXmlPath,
                                        CRuntimeSettings& settings) {
  TiXmlDocument document;
  if (!KestoPlatform::CXmlFile::Load(strConfigXmlPath, document)) return;
  TiXmlElement* pConfig = KestoPlatform::CXmlFile::Root(document, "Config");
  if (pConfig == nullptr) return;
  CElementCursor cursor(pConfig);
  if (TiXmlElement* pRealVideo = cursor.Find("RealVideo")) {
    const char* pszShow = pRealVideo->Attribute("isShowRecordState");
    // Only the exact text "0" switches this off; a missing attribute, or text such as "false",
    // counts as on.
    settings.bShowRecordState.store(IsEmpty(pszShow) || std::string(pszShow) != "0");
    const int32_t nSeconds = AtoiText(pRealVideo->Attribute("deviceReconnect"));
    settings.nReconnectSeconds.store(nSeconds > 0 ? nSeconds
                                                  : CRuntimeSettings::kDefaultReconnectSeconds);
  }
  if (TiXmlElement* pSync = cursor.Find("SyncTime")) {
    const char* pszOn = pSync->Attribute("isTimeSyncTime");
    // A missing attribute means on, although CreateIfMissing writes "0", so a new file starts with
    // time sync off.
    settings.bTimeSyncEnabled.store(IsEmpty(pszOn) || std::string(pszOn) != "0");
    settings.nSyncHour.store(AtoiText(pSync->Attribute("hour")));
    settings.nSyncMinute.store(AtoiText(pSync->Attribute("minute")));
    settings.nSyncSecond.store(AtoiText(pSync->Attribute("second")));
  }
}

// True means that the file was parsed and has a Config root, not that the values exist: check
// bElementFound and bPresent for that.
bool CSettingsFile::Read(const std::string& strConfigXmlPath, std::vector<ConfigValue>& vecValues) {
  // Clears results of an earlier call first, so a failed load cannot leave old values behind.
  for (ConfigValue& stValue : vecValues) {
    stValue.bElementFound = false;
    stValue.bPresent = false;
    stValue.strValue.clear();
  }
  TiXmlDocument document;
  if (!KestoPlatform::CXmlFile::Load(strConfigXmlPath, document)) return false;
  TiXmlElement* pConfig = KestoPlatform::CXmlFile::Root(document, "Config");
  if (pConfig == nullptr) return false;
  ForEachElement(pConfig, vecValues, [](TiXmlElement* pElement, ConfigValue& stValue) {
    if (pElement == nullptr) return;
    const char* pszValue = pElement->Attribute(stValue.strAttribute.c_str());
    // Separates an absent attribute from an empty one, since strValue is empty for both.
    stValue.bPresent = pszValue != nullptr;
    if (pszValue != nullptr) stValue.strValue = pszValue;
  });
  return true;
}

// Entries whose element is missing are skipped, not created, and the result can still be true; a
// caller that needs the value stored must check bElementFound.
bool CSettingsFile::Write(const std::string& strConfigXmlPath, std::vector<ConfigValue>& vecValues) {
  for (ConfigValue& stValue : vecValues) stValue.bElementFound = false;
  TiXmlDocument document;
  if (!KestoPlatform::CXmlFile::Load(strConfigXmlPath, document)) return false;
  TiXmlElement* pConfig = KestoPlatform::CXmlFile::Root(document, "Config");
  if (pConfig == nullptr) return false;
  bool bChanged = false;
  ForEachElement(pConfig, vecValues, [&bChanged](TiXmlElement* pElement, ConfigValue& stValue) {
    if (pElement == nullptr) return;
    // Adds the attribute when the element lacks it, which is how pwd first gets into a new file's
    // Login.
    pElement->SetAttribute(stValue.strAttribute, stValue.strValue);
    bChanged = true;
  });
  // Nothing found: nothing to store, and the file stays as it is.
  return !bChanged || KestoPlatform::CXmlFile::Save(strConfigXmlPath, document, kConfigAccess);
}

bool CSettingsFile::CreateIfMissing(const std::string& strConfigXmlPath) {
  // An existing file is never rewritten here, even if its content cannot be parsed.
  if (access(strConfigXmlPath.c_str(), F_OK) == 0) return true;
  TiXmlDocument document;
  TiXmlElement* pConfig = KestoPlatform::CXmlFile::Reset(document, "Config");
  const struct {
    const char* pszElement;
    std::vector<std::pair<const char*, std::string>> vecAttributes;
  } aElements[] = {
      {"Path", {{"recordPath", ""}, {"snapPath", ""}}},
      {"Login", {{"user", "admin"}, {"type", "0"}}},
      {"RealVideo",
       {{"isShowRecordState", "1"},
        {"deviceReconnect", std::to_string(CRuntimeSettings::kDefaultReconnectSeconds)}}},
      {"Record",
       {{"recordFileTime", std::to_string(CRuntimeSettings::kDefaultRecordFileMinutes)},
        {"diskReserve", std::to_string(CRuntimeSettings::kDefaultDiskReserveMB)},
        {"trunFileCount", std::to_string(CRuntimeSettings::kDefaultTrunFileCount)}}},
      {"SyncTime", {{"isTimeSyncTime", "0"}, {"hour", "0"}, {"minute", "0"}, {"second", "0"}}},
  };
  // Keeps the table's order in the file. The readers depend on it: ReadControlPanelStart looks for
  // Record after Path, and ReadMainWindowStart for SyncTime after RealVideo.
  for (const auto& stElement : aElements) {
    auto* pElement = new TiXmlElement(stElement.pszElement);
    for (const auto& [pszName, strValue] : stElement.vecAttributes) pElement->SetAttribute(pszName, strValue);
    // LinkEndChild hands the element to pConfig, which deletes it with the document.
    pConfig->LinkEndChild(pElement);
  }
  return KestoPlatform::CXmlFile::Save(strConfigXmlPath, document, kConfigAccess);
}

// A failed load and a missing, empty or relative snapPath all give strConfigFolder.
std::string CSettingsFile::ReadSnapshotRoot(const std::string& strConfigXmlPath,
                                            const std::string& strConfigFolder) {
  std::vector<ConfigValue> vecValues = {{"Path", "snapPath"}};
  // A drive letter or any other relative text would put snapshots below the working directory.
  if (Read(strConfigXmlPath, vecValues) && !vecValues[0].strValue.empty() &&
      vecValues[0].strValue[0] == '/') {
    return vecValues[0].strValue;
  }
  return strConfigFolder;
}

// True with bFound false means a readable file without a Login element. A new file gives bFound
// true with an empty strStoredPassword, because CreateIfMissing writes no pwd.
bool CSettingsFile::ReadLogin(const std::string& strConfigXmlPath, ConfigLogin& stLogin) {
  std::vector<ConfigValue> vecValues = {{"Login", "user"}, {"Login", "pwd"}, {"Login", "type"}};
  // Resets the result before reading, so a failure does not return an earlier login.
  stLogin = ConfigLogin();
  if (!Read(strConfigXmlPath, vecValues)) return false;
  stLogin.bFound = vecValues[0].bElementFound;
  stLogin.strUser = vecValues[0].strValue;
  stLogin.strStoredPassword = vecValues[1].strValue;
  stLogin.strType = vecValues[2].strValue;
  return true;
}

bool CSettingsFile::WriteLoginPassword(const std::string& strConfigXmlPath,
                                       const std::string& strPassword) {
  // Only the hashed form ever reaches the file; a failed hash stores nothing.
  const std::string strStored = KestoPlatform::CPasswordHash::Hash(strPassword);
  if (strStored.empty()) return false;
  std::vector<ConfigValue> vecValues = {{"Login", "pwd", strStored}};
  // Write also succeeds when there is no Login element to change, so bElementFound decides whether
  // the password was really stored.
  return Write(strConfigXmlPath, vecValues) && vecValues[0].bElementFound;
}

}  // namespace Orvane
