#pragma once

// What a service hands its media client to open a media connection: the device's address
// (dotted IPv4 or a host name) and media port, the media session identifier from the stream's
// create reply, the descriptor class of its items (type id of CMediaPacketProxy), the service
// object that receives, and the transfer mode (1 TCP; nothing else is served).

#include <cstdint>

namespace NWCommunicationEngine {

class IMediaSessionReceiveAction;

struct tagMediaClientRequest {
  enum eTransferMode : uint32_t { eTransferTcp = 1 };

  const char* m_pszAddress;
  uint32_t m_dwMediaPort;
  uint32_t m_dwMediaSession;
  uint32_t m_dwTypeID;
  IMediaSessionReceiveAction* m_pAction;
  uint32_t m_dwTransferMode;
};

}  // namespace NWCommunicationEngine
