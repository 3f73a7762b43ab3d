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
//
// A Start waits for its connect and for the link packet holding the client's lock; a Stop, the
// library's stop (CancelStarts) and the owner that closes (CMediaStartCancelClassic) end those
// waits at once, so that none of them waits for a device that never answers.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CConnectCancel.h"
#include "CMediaSessionClassic.h"
#include "CSocketFacade.h"
#include "IAttributeProxy.h"
#include "IMediaSessionReceiveActionClassic.h"

namespace NWCommunicationEngine {

class CMediaClientClassic;

// Lets the owner of a media connection that is being opened without the owner's lock (a
// stream's recovery) abandon it when the owner closes: Cancel makes the Start that runs with this
// object give up at once, and every later Start with it until Reset. Any thread.
class CMediaStartCancelClassic {
 public:
  CMediaStartCancelClassic() = default;
  CMediaStartCancelClassic(const CMediaStartCancelClassic&) = delete;
  CMediaStartCancelClassic& operator=(const CMediaStartCancelClassic&) = delete;

  void Cancel();
  void Reset();

 private:
  friend class CMediaClientClassic;
  // The Start of pClient runs with this object from Attach (false when cancelled already: the
  // Start gives up) to Detach.
  bool Attach(CMediaClientClassic* pClient);
  void Detach(CMediaClientClassic* pClient);

  std::mutex m_lock;
  bool m_bCancelled = false;
  CMediaClientClassic* m_pActive = nullptr;
};

class CMediaClientClassic : public IMediaSessionReceiveActionClassic {
 public:
  enum eSlotState : int32_t { eSlotFree = 1, eSlotUsed = 2 };
  // Start's result when a Stop, CancelStarts or the caller's cancel object ended it.
  static constexpr int kStartCancelled = 9;

  CMediaClientClassic() = default;
  ~CMediaClientClassic() override;
  CMediaClientClassic(const CMediaClientClassic&) = delete;
  CMediaClientClassic& operator=(const CMediaClientClassic&) = delete;

  // 0 with the link id; 1 when the attributes cannot be read, the session is in use, the connect
  // fails or the session does not start (no link packet in time); kStartCancelled (logged once
  // as cancelled, nothing left open) when a Stop, CancelStarts or pCancel ended it.
  int Start(const char* pszAddress, uint16_t wMediaPort, uint32_t dwTypeID,
            IMediaSessionReceiveActionClassic* pOwnerAction, uint32_t& dwLinkID, bool bFramed,
            CMediaStartCancelClassic* pCancel = nullptr);
  // Stops the session, frees its slot and forgets the owner. 0; 1 (nothing changed) on the
  // connection's own receive thread. A Start under way on another thread gives up at once.
  int Stop();
  // With true, a Start under way gives up as at a Stop, and every Start until it is undone with
  // false; the connection in use stays. Any thread: the library's stop and a logout use it.
  void CancelStarts(bool bCancel);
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
  friend class CMediaStartCancelClassic;
  // Ends the waits of a Start under way, which then gives up.
  void CancelStart();
  // Undoes a Start that got the slot: slot free, owner forgotten.
  void Release();

  std::atomic<IMediaSessionReceiveActionClassic*> m_pOwnerAction{nullptr};
  std::atomic<const Attribute::IAttributeProxy*> m_pAttributeProxy{nullptr};
  // Keeps a Stop from a teardown thread and a reconnection's Start apart.
  std::mutex m_lockControl;
  CMediaSessionClassic m_cSession;
  std::atomic<int32_t> m_eSessionState{eSlotFree};
  System::CSocketFacade m_facade;
  // Counts the cancels: a Start that sees it move gives up. The marks of the connect and of the
  // session's link wait end the waits under way; each Start takes them away again first, under
  // the lock, unless CancelStarts holds the starts off.
  std::atomic<uint32_t> m_dwCancels{0};
  System::CConnectCancel m_cConnectCancel;
  std::atomic<bool> m_bStartsCancelled{false};
};

}  // namespace NWCommunicationEngine
