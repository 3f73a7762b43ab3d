#pragma once

// What a service object (live stream, voice stream, stream transfer, history stream, file
// transfer, transparent channel, logo upload) receives from its media connection. Both calls
// run on the connection's select-loop thread, one at a time, items in wire order. Neither may
// stop the media client or its session (stopping waits for that very thread): hand the teardown
// or the reconnection to another thread (the reconnect list, the destroyer, a caller's thread).

#include <cstdint>

#include "ClientApiTypes.h"

namespace NWCommunicationEngine {

class IMediaPacketBase;
class IMediaSession;

class IMediaSessionReceiveAction {
 public:
  virtual ~IMediaSessionReceiveAction() = default;
  // One received item: its decoded descriptor (of the class the session was given, reused for
  // every item), the raw data (it points into the connection's receive buffer and is valid only
  // during the call) and the session. 0 on success; the session ignores the result.
  virtual int ReceiveMediaStream(IMediaPacketBase* pDepict, const MediaDataBlock* pBlock,
                                 IMediaSession* pSession) = 0;
  // The connection was closed or broke: called once per connection. 0 on success.
  virtual int SessionDisconnect(IMediaSession* pSession) = 0;
};

}  // namespace NWCommunicationEngine
