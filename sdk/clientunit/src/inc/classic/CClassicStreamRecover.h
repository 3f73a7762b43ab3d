#pragma once

// The reconnect list's handler of a classic stream kind: live streams (request type 11, the
// Part's CRealStreamClassicRecover) and talk-back sessions (type 12, CVoiceStreamRecoverClassic),
// index = the stream handle. It finds the handle's entry in the classic stream handle table, its
// client (which must be connected, else the request waits for the next pass) and the stream in
// the client's table for that kind, whose own recovery connects it again with its kept record. A
// request that outlived its handle is dropped.

#include <cstdint>

#include "IRecover.h"

namespace ApplicationLayer {

class CClassicStreamRecover : public IRecover {
 public:
  // The kind of stream handle (eMediaResourceRealStream or eMediaResourceVoiceStream).
  explicit CClassicStreamRecover(uint32_t dwKind) : m_dwKind(dwKind) {}
  int Recover(const tagReconnectRequest& stRequest) override;

 private:
  const uint32_t m_dwKind;
};

}  // namespace ApplicationLayer
