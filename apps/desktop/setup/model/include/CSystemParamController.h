#pragma once

// The system parameters page without widgets: the fields it shows, read from Config.xml and the
// settings in memory, and its Save. A save writes only what changed, into Config.xml in one
// write, and only after that write succeeded into CRuntimeSettings (so the file and the running
// program never disagree), followed by operation-log row 11.
//
// Unlike the page this replaces, a save checks its numbers first (reconnect 10-600 seconds as the
// page's label says, record files 1-1440 minutes, a whole reserve, at least one file per clean-up
// pass) and says so when Config.xml cannot be read or written instead of reporting success.

#include <cstdint>
#include <string>
#include <vector>

#include "CLogStore.h"
#include "CRuntimeSettings.h"
#include "IClock.h"

namespace OrvaneSetup {

// The page's controls: 1043, 1054, 1050-1052, 1065, 1059-1061, 1075/1076, 1077, 1131/1132, 1134.
struct SystemParamFields {
  std::string strSnapPath;
  bool bChangePassword = false;
  std::string strOldPassword;
  std::string strNewPassword;
  std::string strNewPasswordAgain;
  bool bChangeRecord = false;
  std::string strFileMinutes;
  std::string strDiskReserve;
  std::string strTrunFileCount;
  bool bShowRecordState = false;
  std::string strReconnect;
  // 1 = sync on (1131), 0 = off (1132), -1 = neither ticked (no SyncTime element).
  int32_t nSyncChoice = -1;
  int32_t nSyncHour = 0;
  int32_t nSyncMinute = 0;
  int32_t nSyncSecond = 0;
};

// What a save ended with: the text id of its message (captioned IDS_PROMPT) and whether
// Config.xml was written.
struct SaveOutcome {
  std::string strMessageId;
  bool bWritten = false;
};

class CSystemParamController {
 public:
  static constexpr int32_t kReconnectMin = 10;
  static constexpr int32_t kReconnectMax = 600;
  static constexpr int32_t kFileMinutesMin = 1;
  static constexpr int32_t kFileMinutesMax = 1440;

  CSystemParamController(Orvane::CRuntimeSettings& settings, Orvane::CLogStore& operationLog,
                         Orvane::IClock& clock, std::string strConfigXmlPath,
                         std::string strConfigFolder);

  // The fields as the page shows them first; false when Config.xml cannot be read (the file's
  // fields are then empty; the in-memory ones are filled).
  bool Load(SystemParamFields& stFields) const;
  SaveOutcome Save(const SystemParamFields& stFields);

  // A folder chosen in the folder browser as the snapshot field shows it: without a trailing
  // slash (the root "/" stays); empty when nothing was chosen.
  static std::string ChosenFolder(const std::string& strPath);
  // A whole decimal number in [nMin, nMax] (blanks around it allowed); false otherwise.
  static bool ParseNumber(const std::string& strText, int32_t nMin, int32_t nMax, int32_t& nValue);

 private:
  Orvane::CRuntimeSettings& m_settings;
  Orvane::CLogStore& m_operationLog;
  Orvane::IClock& m_clock;
  const std::string m_strConfigXmlPath;
  const std::string m_strConfigFolder;
};

}  // namespace OrvaneSetup
