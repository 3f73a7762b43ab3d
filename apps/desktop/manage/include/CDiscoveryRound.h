#pragma once

// One discovery dialog's rounds in two stages: the ONVIF stage (its replies are checked by a
// login, on the collector's pool), then, once the ONVIF library reports the end of its round and
// the round's checks have ended (300 s at most), the private-protocol discovery and the P2P LAN
// search. A round without the ONVIF stage starts at the second stage. Without an ONVIF library
// (its detect-over cannot be registered) no end of that stage would ever come: the round goes on
// to the second stage at once, so the detect button is never left disabled. The P2P LAN search
// (the main window's) stops at the start of a round that searches P2P devices, starts with its
// second stage, and stops when the device manager goes.
//
// The stage change happens on the UI thread: the worker that waits for the checks only queues it
// (ManageServices' UI queue of the dialog). Start, SecondStage and Stop run on the UI thread;
// OnDetectOver on the adapter's thread.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "CDiscoveryHub.h"
#include "ManageServices.h"

namespace Orvane {

class CDiscoveryRound {
 public:
  static constexpr uint16_t kProbePort = 8060;
  static constexpr uint32_t kCheckWaitMs = 300000;

  struct Options {
    bool bOnvif = true;
    bool bPrivate = true;
    bool bP2P = false;
    // The quick add stops at a failed probe stop (its detect button then stays disabled).
    bool bStopMustSucceed = false;
    std::string strUser;  // the account of the round's ONVIF checks
    std::string strPassword;
  };
  using QueueToUi = std::function<void(std::function<void()>)>;
  using EnableDetect = std::function<void(bool)>;

  CDiscoveryRound(ManageServices& services, CDiscoveryHub::eRole role, QueueToUi fnQueue,
                  EnableDetect fnEnable);
  // Ends the waiting worker and stops a discovery that runs. The owner unregisters from the hub
  // first, so no detect-over arrives during the destruction.
  ~CDiscoveryRound();
  CDiscoveryRound(const CDiscoveryRound&) = delete;
  CDiscoveryRound& operator=(const CDiscoveryRound&) = delete;

  // A new round (the result lists emptied). False when a probe stop failed where it must not.
  bool Start(const Options& stOptions);
  // The ONVIF stage is over (adapter thread): wait for the checks, then the second stage.
  void OnDetectOver();
  // Stops a discovery that runs (the probing flag).
  void Stop();
  bool IsProbing() const { return m_bProbing; }
  bool IsAwaitingDetectOver() const;

 private:
  void SecondStage(uint64_t qwRound);
  void EndWorker();
  bool StopProbe();

  ManageServices& m_services;
  const CDiscoveryHub::eRole m_role;
  QueueToUi m_fnQueue;
  EnableDetect m_fnEnable;
  Options m_stOptions;
  bool m_bProbing = false;  // UI thread
  uint64_t m_qwRound = 0;   // UI thread
  std::shared_ptr<int> m_pAlive = std::make_shared<int>(0);

  mutable std::mutex m_lockWorker;
  bool m_bAwaitingDetectOver = false;
  uint64_t m_qwAwaitedRound = 0;
  std::atomic<bool> m_bCancelWorker{false};
  std::thread m_worker;
};

}  // namespace Orvane
