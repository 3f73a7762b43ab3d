#pragma once

// Opens and holds one classic media connection for a service: connects to the device's media
// port, starts a CMediaSessionClassic on the socket (which waits for the device's link packet)
// and passes what the connection receives to the owner's receive action unchanged. Every classic
// service that moves data takes one from its client's CMediaClientManagerClassic:
//
//   uint32_t dwIndex = 0, dwLinkID = 0;
//   pClient->CreateMediaClient(dwIndex);
//   pClient->GetMediaClient(dwIndex)->Start(szAddress, wMediaPort,
//       MediaPacket::CRealStreamMediaDepict::kTypeID, this, dwLinkID, true);
//   ... the create request with dwLinkID on the command session ...
//   pClient->GetMediaClient(dwIndex)->Stop();       // never from the owner's receive calls
//   pClient->DestroyMediaClient(dwIndex);
//
// Time-outs of the attribute store: 1 bounds the connect and, when it is above 0, the wait for
// the link packet (a connect without time-out waits for the link packet as long as attribute 3,
// the media time-out, says).

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CMediaSessionClassic.h"
#include "CSocketFacade.h"
#include "IAttributeProxy.h"
#include "IMediaSessionReceiveActionClassic.h"

namespace NWCommunicationEngine {

class CMediaClientClassic : public IMediaSessionReceiveActionClassic {
 public:
  enum eSlotState : int32_t { eSlotFree = 1, eSlotUsed = 2 };

  CMediaClientClassic() = default;
  ~CMediaClientClassic() override;
  CMediaClientClassic(const CMediaClientClassic&) = delete;
  CMediaClientClassic& operator=(const CMediaClientClassic&) = delete;

  // 0 with the link id; 1 when the attributes cannot be read, the session is in use, the connect
  // fails or the session does not start (no link packet in time).
  int Start(const char* pszAddress, uint16_t wMediaPort, uint32_t dwTypeID,
            IMediaSessionReceiveActionClassic* pOwnerAction, uint32_t& dwLinkID, bool bFramed);
  // Stops the session, frees its slot and forgets the owner. 0; 1 (nothing changed) on the
  // connection's own receive thread.
  int Stop();
  // The session's copying Send.
  int Send(IMediaPacketBase* pDepict, const MediaBlock* pBlock, bool bWithHeader);
  CMediaSessionClassic* GetSession() { return &m_cSession; }
  bool IsConnected() const { return m_eSessionState.load() == eSlotUsed; }
  bool IsReceiveThread() const { return m_cSession.IsReceiveThread(); }
  CMediaClientClassic* GetObject() { return this; }

  // Where the time-outs are read; null (the default) means the library proxy.
  void SetAttributeProxy(const Attribute::IAttributeProxy* pProxy) {
    m_pAttributeProxy.store(pProxy);
  }
  // Where the session makes its descriptor; null (the default) means the library's classic proxy.
  void SetFactory(CMediaPacketFactoryAssemble* pFactory) { m_cSession.SetFactory(pFactory); }
  // Whether the next connection hands a frame of no bytes over (see CMediaSessionClassic).
  void SetEmptyFrames(bool bEmptyFrames) { m_cSession.SetEmptyFrames(bEmptyFrames); }

  // IMediaSessionReceiveActionClassic: forwarded to the owner unchanged; 1 (logged) without one.
  int ReceiveMediaStream(IMediaPacketBase* pDepict, const MediaBlock* pBlock,
                         CMediaSessionClassic* pSession) override;
  int SessionDisconnect(CMediaSessionClassic* pSession) override;

 private:
  std::atomic<IMediaSessionReceiveActionClassic*> m_pOwnerAction{nullptr};
  std::atomic<const Attribute::IAttributeProxy*> m_pAttributeProxy{nullptr};
  // Keeps a Stop from a teardown thread and a reconnection's Start apart.
  std::mutex m_lockControl;
  CMediaSessionClassic m_cSession;
  std::atomic<int32_t> m_eSessionState{eSlotFree};
  System::CSocketFacade m_facade;
};

}  // namespace NWCommunicationEngine
