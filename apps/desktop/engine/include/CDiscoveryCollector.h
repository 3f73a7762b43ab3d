#pragma once

// The main window's results of LAN discovery, under one lock: the list of devices found (the
// discovery callback's records) and the list of P2P devices found by the P2P LAN search.
//
// A reply of device type 0 with an origin value (32 bits at byte 84) of 1000 to 2000 (an ONVIF
// reply) is matched by its address text (from byte 10, case-insensitively), every other reply by
// its MAC text (bytes 4 to 9, "%02X-%02X-..."). A new ONVIF reply goes to the open dialog's
// detail check (a login check that lists it), which runs on a small bounded pool of threads that
// shutdown waits for; a new reply of a listed device kind is appended and the open dialogs are
// told to refresh. Other kinds are dropped. Records are 212 bytes; a shorter record (the SDK's
// own 96 bytes) is widened with zeros.
//
// Discovery runs in rounds: a round starts with empty lists; its checks (at most 1,024) can be
// waited for with a bound, and cancelled: a check of a cancelled round that has not started yet
// does not run.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CBoundedWorker.h"
#include "IEngineObserver.h"

namespace Orvane {

class CDiscoveryCollector {
 public:
  static constexpr std::size_t kRecordSize = 212;
  static constexpr uint32_t kChecksPerRound = 1024;
  using Record = std::array<uint8_t, kRecordSize>;
  using DetailCheck = std::function<void(const Record& stRecord)>;

  struct P2PDevice {
    std::string strCloudId;
    std::string strVersion;
  };

  explicit CDiscoveryCollector(IEngineObserver& observer);
  ~CDiscoveryCollector();

  // The detail check of the dialog that is open (device manager first, else quick add); empty
  // when neither is open. It runs on the pool's threads.
  void SetDetailCheck(DetailCheck fnCheck);
  // Called (any thread, no lock held) whenever a list gained a device, besides the observer.
  void SetListener(std::function<void()> fnChanged);
  // One discovery reply (any thread). 0.
  int32_t OnProbeReply(const uint8_t* pbyRecord, std::size_t nSize);
  std::vector<Record> List() const;
  void Append(const Record& stRecord);
  void Clear();

  // A new round: both lists emptied, the checks of the last round cancelled.
  void StartRound();
  // Waits until every check of the current round has ended, up to the time-out, or until the
  // flag is raised. True when they all ended.
  bool WaitRoundChecks(uint32_t dwTimeoutMs, const std::atomic<bool>* pbCancel = nullptr);
  // The checks of the current round that have not started do not run.
  void CancelChecks();

  // The P2P LAN search's listener: a device whose cloud id is not listed yet (compared without
  // regard to case) is appended. True when it was new.
  bool AppendP2P(const std::string& strCloudId, const std::string& strVersion);
  std::vector<P2PDevice> P2PList() const;

  // Ends the detail pool (waits for the checks under way).
  void Stop();

  static std::string MacText(const Record& stRecord);
  static std::string AddressText(const Record& stRecord);
  static bool IsOnvifReply(const Record& stRecord);
  static bool IsListedKind(uint8_t byType);

 private:
  void NotifyChanged();

  IEngineObserver& m_observer;
  mutable std::mutex m_lock;
  std::vector<Record> m_vecList;
  std::vector<P2PDevice> m_vecP2P;
  // ONVIF replies handed to a check and not listed yet: a second reply starts no second check.
  std::set<std::string> m_setChecking;
  DetailCheck m_fnCheck;
  std::function<void()> m_fnListener;
  // The round: its number (a check runs only while it is current), its checks in all and those
  // not ended yet.
  uint64_t m_qwRound = 0;
  uint32_t m_dwRoundChecks = 0;
  std::shared_ptr<CTaskBatch> m_pRoundBatch = std::make_shared<CTaskBatch>();
  CBoundedWorker m_worker;
};

}  // namespace Orvane
