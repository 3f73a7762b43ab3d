#pragma once

// What a stream keeps of its own request in the reconnect list: the id of the pending request, 0
// when none is pending. The stream queues a request when its media connection is lost (on that
// connection's thread), withdraws it when the caller closes the stream while it waits, and
// forgets it once a connect succeeds. A recovery checks that the request it runs is the one the
// stream still waits for, so that a request that outlived its stream changes nothing.
//
//   if (m_cTicket.Queue(tagReconnectRequest::eTypeVoiceStream, hVoice, {dwState}) != 0) ...
//   ...
//   m_cTicket.Withdraw();            // closed by the caller
//   if (!m_cTicket.Holds(stRequest)) return 0;   // in the recovery

#include <atomic>
#include <cstdint>
#include <initializer_list>

#include "tagReconnectRequest.h"

namespace ApplicationLayer {

class CReconnectTicket {
 public:
  // Queues a request of dwType for hTarget, with the given words as its first data words (at
  // most five), and keeps its id. 0; 1 (logged) when no reconnect list runs or it refused.
  int Queue(uint32_t dwType, uint32_t hTarget, std::initializer_list<uint32_t> lstWords);
  // Withdraws the pending request, if any, from the reconnect list.
  void Withdraw();
  // Nothing pending any more (a connect succeeded).
  void Clear() { m_dwID.store(0); }
  // The request is pending again, as the same one (its recovery failed and it stays queued).
  void Keep(const tagReconnectRequest& stRequest) { m_dwID.store(stRequest.m_dwReconnectID); }
  // Whether stRequest is the request this stream waits for.
  bool Holds(const tagReconnectRequest& stRequest) const {
    return stRequest.m_dwReconnectID != 0 && stRequest.m_dwReconnectID == m_dwID.load();
  }
  // Whether the id of a request just queued is still on its way here: the reconnect list may
  // run the request before Queue has kept its id.
  bool IsQueueing() const { return m_dwID.load() == 0; }
  uint32_t ID() const { return m_dwID.load(); }

 private:
  std::atomic<uint32_t> m_dwID{0};
};

}  // namespace ApplicationLayer
