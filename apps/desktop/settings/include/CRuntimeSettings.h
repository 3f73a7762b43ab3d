#pragma once

// The program-wide settings in memory (RuntimeSettings): filled from Config.xml at start by the
// control panel's and the main window's readers (CSettingsFile), changed by the settings pages,
// and read by the record writers, the storage check, the reconnect countdown and the clock sync
// on their own threads. Numbers and flags are atomics; texts are guarded by a lock and handed out
// as copies, so a reader never sees half a text.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace Orvane {

class CRuntimeSettings {
 public:
  // Used when Config.xml lacks the value (or gives 0 or less): the figures that the record-index
  // upkeep starts its limits with and that the settings page shows for an empty file length.
  static constexpr int32_t kDefaultDiskReserveMB = 2048;
  static constexpr int32_t kDefaultTrunFileCount = 100;
  static constexpr int32_t kDefaultRecordFileMinutes = 15;
  static constexpr int32_t kDefaultReconnectSeconds = 60;
  // The default device password setting's own default (design: built-in passwords are settings).
  static constexpr const char* kDefaultDevicePassword = "480372";

  std::string RecordPath() const;
  void SetRecordPath(const std::string& strPath);
  std::string CurrentUser() const;
  void SetCurrentUser(const std::string& strUser);
  // The default device password setting (CDefaultDeviceAccount); never logged.
  std::string DefaultDevicePassword() const;
  void SetDefaultDevicePassword(const std::string& strPassword);

  std::atomic<int32_t> nRecordFileSeconds{kDefaultRecordFileMinutes * 60};
  std::atomic<int32_t> nDiskReserveMB{kDefaultDiskReserveMB};
  std::atomic<int32_t> nTrunFileCount{kDefaultTrunFileCount};
  std::atomic<bool> bShowRecordState{false};
  std::atomic<int32_t> nReconnectSeconds{kDefaultReconnectSeconds};
  std::atomic<bool> bTimeSyncEnabled{false};
  std::atomic<int32_t> nSyncHour{0};
  std::atomic<int32_t> nSyncMinute{0};
  std::atomic<int32_t> nSyncSecond{0};

 private:
  mutable std::mutex m_lock;
  std::string m_strRecordPath;
  std::string m_strCurrentUser;
  std::string m_strDefaultDevicePassword = kDefaultDevicePassword;
};

}  // namespace Orvane
