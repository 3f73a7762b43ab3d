#pragma once

// The recover handlers of the reconnect list, one per request type: 1 a client (CClientRecover),
// 2 a live stream (CRealStreamRecover), 3 a voice session (CVoiceStreamRecover), 10 a stream
// transfer (CStreamTransferRecover), 11 a classic live stream and 12 a
// classic talk-back session (CClassicStreamRecover).

#include <cstdint>
#include <vector>

#include "CClassicStreamRecover.h"
#include "CClientRecover.h"
#include "CRealStreamRecover.h"
#include "CTransferRecover.h"
#include "IRecover.h"
#include "tagMediaResource.h"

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
  CVoiceStreamRecover m_cVoiceStreamRecover;
  CStreamTransferRecover m_cStreamTransferRecover;
  CClassicStreamRecover m_cRealStreamClassicRecover{eMediaResourceRealStream};
  CClassicStreamRecover m_cVoiceStreamRecoverClassic{eMediaResourceVoiceStream};
};

}  // namespace ApplicationLayer
