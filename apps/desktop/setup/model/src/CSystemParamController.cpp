/*
 * Moves the system parameters between the page's text fields, the configuration file and the
 * running settings. Load mixes both sources: two fields come from memory, the others from the
 * file. Save checks the numbers, reads the file, collects the changed values together with the
 * updates they mean for memory, writes once, and then runs those updates. Any return before the
 * write leaves the stored values and the running settings as they were.
 */
#include "CSystemParamController.h"

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "CPasswordHash.h"
#include "CSettingsFile.h"

namespace OrvaneSetup {

namespace {

using Orvane::ConfigValue;

// The values the page reads and writes, in the order of Config.xml's elements.
enum eValue {
  eSnapPath,
  eUser,
  ePassword,
  eShowState,
  eReconnect,
  eFileTime,
  eDiskReserve,
  eTrunCount,
  eSyncOn,
  eSyncHour,
  eSyncMinute,
  eSyncSecond,
  // Stays last, because it sizes the change marks and ends the loop that gathers the values to
  // write.
  eValueCount
};

// The result is indexed with eValue, so both lists must keep the same order and length. An entry
// added to one alone would shift every value after it.
std::vector<ConfigValue> PageValues() {
  return {{"Path", "snapPath"},         {"Login", "user"},          {"Login", "pwd"},
          {"RealVideo", "isShowRecordState"}, {"RealVideo", "deviceReconnect"},
          {"Record", "recordFileTime"}, {"Record", "diskReserve"},  {"Record", "trunFileCount"},
          {"SyncTime", "isTimeSyncTime"}, {"SyncTime", "hour"},     {"SyncTime", "minute"},
          {"SyncTime", "second"}};
}

// A stored number as the page shows it: empty, 0 or less (which the program reads as its
// default) show the default in effect.
std::string ShownNumber(const ConfigValue& stValue, int32_t nDefault) {
  if (!stValue.bPresent || Orvane::CSettingsFile::AtoiText(stValue.strValue.c_str()) <= 0) {
    return std::to_string(nDefault);
  }
  return stValue.strValue;
}

}  // namespace

CSystemParamController::CSystemParamController(Orvane::CRuntimeSettings& settings,
                                               Orvane::CLogStore& operationLog,
                                               Orvane::IClock& clock,
                                               std::string strConfigXmlPath,
                                               std::string strConfigFolder)
    : m_settings(settings),
      m_operationLog(operationLog),
      m_clock(clock),
      m_strConfigXmlPath(std::move(strConfigXmlPath)),
      m_strConfigFolder(std::move(strConfigFolder)) {}

// Accepts plain digits with spaces or tabs around them: " 15 " gives 15, while "+5", "1 5" and an
// empty text are refused. On failure nValue is left untouched.
bool CSystemParamController::ParseNumber(const std::string& strText, int32_t nMin, int32_t nMax,
                                         int32_t& nValue) {
  const std::size_t nFirst = strText.find_first_not_of(" \t");
  if (nFirst == std::string::npos) return false;
  const std::size_t nLast = strText.find_last_not_of(" \t");
  const std::string strDigits = strText.substr(nFirst, nLast - nFirst + 1);
  // Nine digits at most keep the number within int32_t, as 999999999 is below 2147483647. Leading
  // zeros count too, so ten digits are refused whatever their value.
  if (strDigits.empty() || strDigits.size() > 9 ||
      strDigits.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const long nNumber = std::strtol(strDigits.c_str(), nullptr, 10);
  if (nNumber < nMin || nNumber > nMax) return false;
  nValue = static_cast<int32_t>(nNumber);
  return true;
}

// Drops trailing slashes but keeps the root: "/data//" becomes "/data" and "///" becomes "/".
std::string CSystemParamController::ChosenFolder(const std::string& strPath) {
  std::string strFolder = strPath;
  while (strFolder.size() > 1 && strFolder.back() == '/') strFolder.pop_back();
  return strFolder;
}

bool CSystemParamController::Load(SystemParamFields& stFields) const {
  stFields = SystemParamFields();
  // Taken from memory before the file is read, so these two fields are filled even when Load
  // returns false.
  stFields.bShowRecordState = m_settings.bShowRecordState.load();
  stFields.strReconnect = std::to_string(m_settings.nReconnectSeconds.load());
  std::vector<ConfigValue> vecValues = PageValues();
  if (!Orvane::CSettingsFile::Read(m_strConfigXmlPath, vecValues)) return false;
  if (vecValues[eSnapPath].bElementFound) {
    stFields.strSnapPath = vecValues[eSnapPath].strValue.empty() ? m_strConfigFolder
                                                                 : vecValues[eSnapPath].strValue;
  }
  // The file length entry speaks for the whole Record element; if the element is absent, all three
  // fields keep their initial values.
  if (vecValues[eFileTime].bElementFound) {
    stFields.strFileMinutes =
        ShownNumber(vecValues[eFileTime], Orvane::CRuntimeSettings::kDefaultRecordFileMinutes);
    stFields.strDiskReserve =
        ShownNumber(vecValues[eDiskReserve], Orvane::CRuntimeSettings::kDefaultDiskReserveMB);
    stFields.strTrunFileCount =
        ShownNumber(vecValues[eTrunCount], Orvane::CRuntimeSettings::kDefaultTrunFileCount);
  }
  if (vecValues[eSyncOn].bElementFound) {
    // Anything but "0" counts as on, an empty value included.
    stFields.nSyncChoice = vecValues[eSyncOn].strValue == "0" ? 0 : 1;
    stFields.nSyncHour = Orvane::CSettingsFile::AtoiText(vecValues[eSyncHour].strValue.c_str());
    stFields.nSyncMinute = Orvane::CSettingsFile::AtoiText(vecValues[eSyncMinute].strValue.c_str());
    stFields.nSyncSecond = Orvane::CSettingsFile::AtoiText(vecValues[eSyncSecond].strValue.c_str());
  }
  return true;
}

// Stores the page in one write and reports the result as a message id. The second member of the
// outcome is set to true only after the file has been written.
SaveOutcome CSystemParamController::Save(const SystemParamFields& stFields) {
  // The numbers first: a value out of range stores nothing of this save.
  int32_t nReconnect = 0;
  if (!ParseNumber(stFields.strReconnect, kReconnectMin, kReconnectMax, nReconnect)) {
    return {"IDS_TIP_RECONNECT_RANGE"};
  }
  int32_t nFileMinutes = 0;
  int32_t nDiskReserve = 0;
  int32_t nTrunCount = 0;
  // The record numbers are checked only when they are to be changed, so bad text in them does not
  // block a save of the other fields.
  if (stFields.bChangeRecord) {
    if (!ParseNumber(stFields.strFileMinutes, kFileMinutesMin, kFileMinutesMax, nFileMinutes)) {
      return {"IDS_TIP_RECORD_LENGTH_RANGE"};
    }
    if (!ParseNumber(stFields.strDiskReserve, 0, 999999999, nDiskReserve)) {
      return {"IDS_TIP_DISK_RESERVE_RANGE"};
    }
    if (!ParseNumber(stFields.strTrunFileCount, 1, 999999999, nTrunCount)) {
      return {"IDS_TIP_TRUN_COUNT_RANGE"};
    }
  }
  // 1 means on and 0 means off; a negative choice leaves the stored switch and times alone. The
  // time is checked only for 1, because only then is it stored.
  const bool bSyncOn = stFields.nSyncChoice == 1;
  if (bSyncOn && (stFields.nSyncHour < 0 || stFields.nSyncHour > 23 || stFields.nSyncMinute < 0 ||
                  stFields.nSyncMinute > 59 || stFields.nSyncSecond < 0 ||
                  stFields.nSyncSecond > 59)) {
    return {"IDS_TIP_SYNC_TIME_RANGE"};
  }

  std::vector<ConfigValue> vecValues = PageValues();
  // Comes after the range checks, so a refused number does not create a file.
  Orvane::CSettingsFile::CreateIfMissing(m_strConfigXmlPath);
  if (!Orvane::CSettingsFile::Read(m_strConfigXmlPath, vecValues)) {
    return {"IDS_TIP_CONFIG_UNREADABLE"};
  }
  // A change whose element the file lacks cannot be stored (nothing is added to the file): the
  // save says so instead of "saved".
  bool bDropped = false;
  std::vector<bool> vecChanged(eValueCount, false);
  // Marks a value as changed only if the file lacks it or holds another text. An absent value is
  // therefore marked even when the new text is empty.
  auto Set = [&](int nValue, const std::string& strText) {
    if (vecValues[nValue].bPresent && vecValues[nValue].strValue == strText) return;
    vecValues[nValue].strValue = strText;
    vecChanged[nValue] = true;
  };
  // What the settings in memory take once the file holds it.
  std::vector<std::function<void()>> vecApply;

  if (vecValues[eSnapPath].bElementFound) {
    // The path goes to the file only; no setting in memory is updated for it here.
    Set(eSnapPath, stFields.strSnapPath);
  } else if (!stFields.strSnapPath.empty()) {
    bDropped = true;
  }
  // Each refusal in this block returns before the write, so a wrong password also holds back the
  // other changes of the same save.
  if (stFields.bChangePassword) {
    if (!vecValues[eUser].bElementFound) return {"IDS_TIP_NO_PROGRAM_ACCOUNT"};
    // The account in the file must be the current user's before the old password is compared with
    // its stored hash.
    if (vecValues[eUser].strValue != m_settings.CurrentUser() ||
        !KestoPlatform::CPasswordHash::Matches(stFields.strOldPassword,
                                               vecValues[ePassword].strValue)) {
      return {"IDS_TIP_PASSWORD_WRONG"};
    }
    if (stFields.strNewPassword != stFields.strNewPasswordAgain) {
      return {"IDS_TIP_PASSWORD_NEW_ADD_CONFIRM_DIFFERENCE"};
    }
    // An empty password would let anyone unlock; only the hashed form is ever stored.
    if (stFields.strNewPassword.empty()) return {"IDS_TIP_ACCOUNT_PASSWORD_EMPTY"};
    const std::string strHashed = KestoPlatform::CPasswordHash::Hash(stFields.strNewPassword);
    if (strHashed.empty()) return {"IDS_TIP_SAVE_FAILED"};
    vecValues[ePassword].strValue = strHashed;
    vecChanged[ePassword] = true;
  }
  if (vecValues[eShowState].bElementFound) {
    if (stFields.bShowRecordState != m_settings.bShowRecordState.load()) {
      Set(eShowState, stFields.bShowRecordState ? "1" : "0");
      // Marked even if Set found the file already right. With the setting on in memory, "0" in the
      // file and off on the page, Set returns early; without this mark nothing would be written
      // and the memory would stay on.
      vecChanged[eShowState] = true;
      // Holding stFields by reference works because the updates run before Save returns.
      vecApply.push_back([this, &stFields] {
        m_settings.bShowRecordState.store(stFields.bShowRecordState);
      });
    }
    if (nReconnect != m_settings.nReconnectSeconds.load()) {
      Set(eReconnect, std::to_string(nReconnect));
      vecChanged[eReconnect] = true;
      vecApply.push_back([this, nReconnect] { m_settings.nReconnectSeconds.store(nReconnect); });
    }
  } else if (stFields.bShowRecordState != m_settings.bShowRecordState.load() ||
             nReconnect != m_settings.nReconnectSeconds.load()) {
    bDropped = true;
  }
  if (stFields.bChangeRecord && !vecValues[eFileTime].bElementFound) bDropped = true;
  if (stFields.bChangeRecord && vecValues[eFileTime].bElementFound) {
    const std::string strMinutes = std::to_string(nFileMinutes);
    // Compared as text with the file, not with memory, so a stored "015" is rewritten as "15". The
    // memory is updated only along with such a rewrite.
    if (!(vecValues[eFileTime].bPresent && vecValues[eFileTime].strValue == strMinutes)) {
      Set(eFileTime, strMinutes);
      vecApply.push_back([this, nFileMinutes] {
        // The file holds minutes and the running setting seconds: 15 becomes 900.
        m_settings.nRecordFileSeconds.store(nFileMinutes * 60);
      });
    }
    const std::string strReserve = std::to_string(nDiskReserve);
    if (!(vecValues[eDiskReserve].bPresent && vecValues[eDiskReserve].strValue == strReserve)) {
      Set(eDiskReserve, strReserve);
      vecApply.push_back([this, nDiskReserve] { m_settings.nDiskReserveMB.store(nDiskReserve); });
    }
    const std::string strCount = std::to_string(nTrunCount);
    if (!(vecValues[eTrunCount].bPresent && vecValues[eTrunCount].strValue == strCount)) {
      Set(eTrunCount, strCount);
      vecApply.push_back([this, nTrunCount] { m_settings.nTrunFileCount.store(nTrunCount); });
    }
  }
  if (vecValues[eSyncOn].bElementFound && stFields.nSyncChoice >= 0) {
    if (bSyncOn != m_settings.bTimeSyncEnabled.load()) {
      Set(eSyncOn, bSyncOn ? "1" : "0");
      vecChanged[eSyncOn] = true;
      vecApply.push_back([this, bSyncOn] { m_settings.bTimeSyncEnabled.store(bSyncOn); });
    }
    // Switching off leaves the stored hour, minute and second as they are.
    if (bSyncOn) {
      const struct {
        int nValue;
        int32_t nField;
        std::atomic<int32_t>& setting;
      } aParts[] = {{eSyncHour, stFields.nSyncHour, m_settings.nSyncHour},
                    {eSyncMinute, stFields.nSyncMinute, m_settings.nSyncMinute},
                    {eSyncSecond, stFields.nSyncSecond, m_settings.nSyncSecond}};
      for (const auto& part : aParts) {
        if (part.nField == part.setting.load()) continue;
        Set(part.nValue, std::to_string(part.nField));
        vecChanged[part.nValue] = true;
        // The table ends with this block, before the updates run, so the update keeps a pointer to
        // the setting itself and a copy of the number.
        std::atomic<int32_t>* pSetting = &part.setting;
        const int32_t nField = part.nField;
        vecApply.push_back([pSetting, nField] { pSetting->store(nField); });
      }
    }
  }

  bool bAnyChange = false;
  std::vector<ConfigValue> vecWrite;
  for (int nValue = 0; nValue < eValueCount; ++nValue) {
    bAnyChange = bAnyChange || vecChanged[nValue];
    // Unchanged values go along as they stand so that every element is found where the read
    // found it; a value the file lacks and the save does not set is left out (nothing is added).
    if (vecChanged[nValue] || vecValues[nValue].bPresent) vecWrite.push_back(vecValues[nValue]);
  }
  // With nothing to change, the file is not written and no log entry is made.
  if (!bAnyChange) return {bDropped ? "IDS_TIP_SAVE_NOT_STORED" : "IDS_TIP_SAVE_SUCCESS"};
  if (!Orvane::CSettingsFile::Write(m_strConfigXmlPath, vecWrite)) return {"IDS_TIP_SAVE_FAILED"};
  // Run only after a successful write, so a failed save cannot leave memory ahead of the file.
  for (const auto& fnApply : vecApply) fnApply();
  m_operationLog.Write(m_settings.CurrentUser(), m_clock.Now(), Orvane::eLogParametersSaved, "");
  // Both can hold at once: some values were written while another had no element to go to.
  return {bDropped ? "IDS_TIP_SAVE_NOT_STORED" : "IDS_TIP_SAVE_SUCCESS", true};
}

}  // namespace OrvaneSetup
