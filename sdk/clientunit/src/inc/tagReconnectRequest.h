#pragma once

// A request to restore a lost connection: eight 32-bit words. Word 0 is the kind of target (1 a
// client, 2 a live stream, 3 a voice session, 10 a stream transfer, 11 a classic live stream, 12
// a classic talk-back session), word 1 the id the reconnect
// list gives it, word 2 the user handle of a client (the stream handle of a stream), words 3 to 7
// what the requester keeps with it.

#include <cstdint>

namespace ApplicationLayer {

struct tagReconnectRequest {
  enum eType : uint32_t {
    eTypeClient = 1,
    eTypeRealStream = 2,
    eTypeVoiceStream = 3,
    eTypeStreamTransfer = 10,
    eTypeRealStreamClassic = 11,
    eTypeVoiceStreamClassic = 12,
  };

  uint32_t m_dwType;
  uint32_t m_dwReconnectID;
  uint32_t m_dwIndex;
  uint32_t m_adwUserData[5];
};
static_assert(sizeof(tagReconnectRequest) == 32, "a reconnect request is 32 bytes");

}  // namespace ApplicationLayer
