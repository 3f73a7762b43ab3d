#pragma once

// The client object: the device identifiers the program added, the direct map that says where an
// identifier answers, the status listener, and the client's thread, which keeps quiet channels
// alive, closes the links that stayed quiet too long and, with auto update on, reports the status
// of every added identifier. The thread and the channels go by the client's clock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CVexoCClock.h"
#include "VexoCClient.h"
#include "VexoDeviceDirectory.h"

namespace VexoC {

class CChannel;

class CClient {
 public:
  // How often the status of the identifiers is checked, and how often the channels are looked at.
  static constexpr uint32_t kStatusPeriodMs = 10000;
  static constexpr uint32_t kKeepAlivePassMs = 500;

  CClient(const VexoCClientListenerTable* pTable, void* pListener,
          std::shared_ptr<IClock> pClock = SteadyClock());
  ~CClient();
  CClient(const CClient&) = delete;
  CClient& operator=(const CClient&) = delete;

  void SetLocalAddress(const std::string& strAddress);
  // False for a text longer than kMaxAuthorisationText bytes.
  bool SetAuthorisation(std::vector<std::string> vecTexts, int32_t nValue4, int32_t nValue5);
  static constexpr std::size_t kMaxAuthorisationText = 255;
  void SetStatusListener(void* pListener);
  void SetStatusAutoUpdate(bool bOn) { m_bAutoUpdate.store(bOn); }
  bool Start();
  void Stop();
  void AddDeviceId(const std::string& strDeviceId);

  // Where the identifier answers, from the direct map; none: the relay would be needed.
  static std::optional<VexoDeviceDirectory::Entry> LookUp(const std::string& strDeviceId);
  // The map's file: VEXO_DEVICE_DIRECTORY, else <data root>/config/VexoDevices.txt.
  static std::string MapPath();
  // An identifier that is not in the map: one log line, and its status 0.
  void ReportRelayUnavailable(const std::string& strDeviceId);
  // Reports a status to the listener (when one is set) when it differs from the last one reported.
  void ReportStatus(const std::string& strDeviceId, int32_t nStatus);

  // The channels the thread watches.
  void AddChannel(const std::shared_ptr<CChannel>& pChannel);
  IClock& Clock() const { return *m_pClock; }

 private:
  void Loop();
  void StatusPass();

  VexoCClientListenerTable m_table{};
  std::atomic<void*> m_pListener;
  const std::shared_ptr<IClock> m_pClock;
  std::atomic<bool> m_bAutoUpdate{false};
  std::mutex m_mutex;  // the identifiers, the last statuses, the channels, the kept values
  std::vector<std::string> m_vecDeviceIds;
  std::map<std::string, int32_t> m_mapReported;
  std::vector<std::weak_ptr<CChannel>> m_vecChannels;
  std::string m_strLocalAddress;
  std::vector<std::string> m_vecAuthorisation;
  std::mutex m_threadMutex;  // start and stop
  std::thread m_thread;
  std::mutex m_wakeMutex;
  std::condition_variable m_wake;
  bool m_bStop = false;
  std::atomic<bool> m_bStatusPassWanted{false};
};

}  // namespace VexoC
