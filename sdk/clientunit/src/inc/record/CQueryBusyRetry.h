#pragma once

// The exchange of a query's "next" request: send it and wait for the answer (reply time-out of
// the attribute store); while the device answers busy (2), pause and send the same request again,
// at most a given number of times. Used by the record, transmit, log and file queries.
//
//   CPacketHistoryQueryNextReply reply;
//   int iResult = CQueryBusyRetry::Call(pSession, request, reply, 75);
//   // 0: reply holds the first answer that is not busy; 19 a call failed (no answer within the
//   // reply time-out, or no connection); 2 the device stayed busy through every re-send.
//
// The pause is 200 ms. Runs on the caller's thread and blocks it for the whole exchange.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "ICommandSession.h"
#include "IPacketBase.h"

namespace ApplicationLayer {

class CQueryBusyRetry {
 public:
  static constexpr uint32_t kBusyReply = 2;
  static constexpr uint32_t kCallFailed = 19;
  static constexpr uint32_t kDefaultPauseMs = 200;

  template <typename TReply>
  static int Call(NWCommunicationEngine::ICommandSession* pSession,
                  NWCommunicationEngine::IPacketBase& request, TReply& reply,
                  uint32_t dwMaxResends) {
    if (pSession == nullptr) return kCallFailed;
    for (uint32_t dwResends = 0;; ++dwResends) {
      // A fresh answer each time: a reply that lacks CmdReply must not inherit the last verdict.
      reply = TReply();
      if (pSession->Call(&request, &reply) != 0) return kCallFailed;
      if (reply.m_dwCmdReply != kBusyReply) return 0;
      if (dwResends >= dwMaxResends) return static_cast<int>(kBusyReply);
      std::this_thread::sleep_for(std::chrono::milliseconds(PauseMs()));
    }
  }

  static uint32_t PauseMs() { return PauseStore().load(); }
  // Tests shorten the pause so that a device that stays busy can be walked through quickly.
  static void SetPauseMs(uint32_t dwPauseMs) { PauseStore().store(dwPauseMs); }

 private:
  static std::atomic<uint32_t>& PauseStore() {
    static std::atomic<uint32_t> s_dwPauseMs{kDefaultPauseMs};
    return s_dwPauseMs;
  }
};

}  // namespace ApplicationLayer
