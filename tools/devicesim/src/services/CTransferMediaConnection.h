#pragma once

// The device's end of one transfer's media connection: the socket the media port handed over,
// read by a media session of the SDK's own transport, each item passed to the transfer store
// under the session's identifier and the store's answers sent back with the transfer's
// descriptor class.
//
// Threads: made on the media port's thread; items and the loss of the connection arrive on the
// connection's own thread; Close (shutdown of the socket) from any thread, the destructor from
// any thread but the connection's own.

#include <atomic>
#include <cstdint>

#include "CMediaPacketProxy.h"
#include "CMediaSession.h"
#include "CTransferStore.h"
#include "IMediaSessionReceiveAction.h"

namespace DeviceSim {

class CTransferMediaConnection : public NWCommunicationEngine::IMediaSessionReceiveAction {
 public:
  CTransferMediaConnection(CTransferStore& cStore, NWCommunicationEngine::CMediaPacketProxy& cProxy,
                           uint32_t dwFlag, uint32_t dwKind);
  ~CTransferMediaConnection() override;
  CTransferMediaConnection(const CTransferMediaConnection&) = delete;
  CTransferMediaConnection& operator=(const CTransferMediaConnection&) = delete;

  // Takes the socket (closed here on failure) and attaches the connection to its store session.
  // 0, or 1.
  int Start(int hSocket);
  // Ends the connection as a peer would: the socket is shut down, the connection's thread sees
  // its end.
  void Close();

  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const MediaDataBlock* pBlock,
                         NWCommunicationEngine::IMediaSession* pSession) override;
  int SessionDisconnect(NWCommunicationEngine::IMediaSession* pSession) override;

 private:
  int Send(const CTransferStore::tagItem& stItem);

  CTransferStore& m_cStore;
  const uint32_t m_dwFlag;
  const uint32_t m_dwKind;
  std::atomic<int> m_hSocket{-1};
  NWCommunicationEngine::CMediaSession m_cSession;
};

}  // namespace DeviceSim
