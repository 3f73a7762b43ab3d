#pragma once

// The recover handlers of the reconnect list, one per request type: 1 a client (CClientRecover),
// 2 a live stream (CRealStreamRecover). A service with a recovery of its own (voice streams,
// stream transfers, the classic stack) adds its handler to Entries().

#include <cstdint>
#include <vector>

#include "CClientRecover.h"
#include "CRealStreamRecover.h"
#include "IRecover.h"

namespace ApplicationLayer {

class CReconnect;

class CRecoverProxy {
 public:
  struct tagEntry {
    uint32_t dwType;
    IRecover* pHandler;
  };
  // The handlers in registration order.
  std::vector<tagEntry> Entries();
  int RegisterAll(CReconnect& cReconnect);
  int UnregisterAll(CReconnect& cReconnect);

 private:
  CClientRecover m_cClientRecover;
  CRealStreamRecover m_cRealStreamRecover;
};

}  // namespace ApplicationLayer
