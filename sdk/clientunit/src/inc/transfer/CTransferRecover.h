#pragma once

// The recovery of a voice session (reconnect request type 3) and of a stream transfer (type 10):
// index = the stream handle, user word 0 the state the session had when its media connection was
// lost. While the client itself is not logged in again the request waits; a request for a
// session that has been closed, or connected anew, meanwhile is dropped. The session does the
// rest (CVoiceStream::Recover, CStreamTransfer::Recover).

#include "IRecover.h"

namespace ApplicationLayer {

class CVoiceStreamRecover : public IRecover {
 public:
  int Recover(const tagReconnectRequest& stRequest) override;
};

class CStreamTransferRecover : public IRecover {
 public:
  int Recover(const tagReconnectRequest& stRequest) override;
};

}  // namespace ApplicationLayer
