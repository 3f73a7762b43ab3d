#pragma once

// Opens and holds one media connection for a service object: connects to the device's media
// port, puts a TCP transfer session and a media session on the socket, names the owner's
// descriptor class and receive action, and sends the session identifier. Every live stream,
// voice stream, stream transfer, history stream, file transfer, transparent channel and logo
// upload takes one from its client's CMediaClientManager for the life of its connection:
//
//   uint32_t dwIndex = 0;
//   pClient->CreateMediaClient(dwIndex);
//   tagMediaClientRequest stRequest{address, port, dwMediaSession,
//                                   CMediaPacketVoiceStreamDepict::kTypeID, this, 1};
//   int nResult = pClient->GetMediaClient(dwIndex)->Start(stRequest);   // 0, 1 or 9
//   ... GetMediaSession()->Send(...) / receive calls on the connection's thread ...
//   pClient->GetMediaClient(dwIndex)->Stop();      // never from the owner's receive calls
//   pClient->DestroyMediaClient(dwIndex);
//
// Time-outs: attribute 1 (connect, 10 s by default) and 3 (identifier answer, 30 s) of the
// attribute proxy (the library's, or one given with SetAttributeProxy).

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CConnectCancel.h"
#include "CMediaSession.h"
#include "IAttributeProxy.h"
#include "IMediaSessionReceiveAction.h"
#include "tagMediaClientRequest.h"

namespace NWCommunicationEngine {

class CMediaClient : public IMediaSessionReceiveAction {
 public:
  enum eSlotState : int32_t { eSlotFree = 1, eSlotUsed = 2 };

  CMediaClient();
  ~CMediaClient() override;
  CMediaClient(const CMediaClient&) = delete;
  CMediaClient& operator=(const CMediaClient&) = delete;

  // 0 connected; 1 connection failure (no session free, transfer mode not 1, connect failed,
  // attributes unreadable); 9 identifier refused or unanswered (the socket is closed).
  int Start(const tagMediaClientRequest& stRequest);
  // Stops the session, frees its slot and forgets the owner. 0; 1 (nothing changed) on the
  // connection's own thread. A Start under way on another thread that waits for its connect or
  // for the device's answer to the identifier gives up at once (1 or 9), so that the stop waits
  // for no device.
  int Stop();
  // With true, a Start under way gives up as at a Stop, and every Start until it is undone with
  // false fails; the connection in use stays. Any thread: the library's stop uses it while the
  // recoveries come back.
  void CancelStarts(bool bCancel);
  // An item message on the connection (CMediaSession::Send).
  int Send(IMediaPacketBase* pDepict, const MediaDataBlock* pBlock);
  // The session in use (null while idle). 0.
  int GetMediaSession(IMediaSession*& pSession);
  CMediaSession* GetMediaSessionObject() { return &m_cSession; }
  bool IsConnected() const { return m_eSessionState.load() == eSlotUsed; }
  // True on the connection's receive thread.
  bool IsReceiveThread() const { return m_cSession.IsReceiveThread(); }
  CMediaClient* GetObject() { return this; }

  // Where the time-outs are read; null (the default) means the library proxy.
  void SetAttributeProxy(const Attribute::IAttributeProxy* pProxy) {
    m_pAttributeProxy.store(pProxy);
  }
  // The media packet proxy of the session's receive descriptor; null means the library's.
  void SetMediaPacketProxy(CMediaPacketProxy* pProxy);

  // IMediaSessionReceiveAction: forwarded to the owner unchanged; 1 (logged) without owner.
  int ReceiveMediaStream(IMediaPacketBase* pDepict, const MediaDataBlock* pBlock,
                         IMediaSession* pSession) override;
  int SessionDisconnect(IMediaSession* pSession) override;

 private:
  // Releases the session slot and forgets the owner after a failed Start.
  void Release();

  const uint32_t m_dwCurrentSession = 0;
  std::atomic<IMediaSessionReceiveAction*> m_pOwnerAction{nullptr};
  std::atomic<const Attribute::IAttributeProxy*> m_pAttributeProxy{nullptr};
  // Start and Stop of this client come from one service at a time; the lock keeps a Stop from
  // a teardown thread and a reconnection's Start apart.
  std::mutex m_lockControl;
  // Counts the stops: a Start that sees it move gives up.
  std::atomic<uint32_t> m_dwStops{0};
  // Cancelled by Stop and CancelStarts; a Stop takes its mark away again once it holds the lock,
  // unless CancelStarts holds the starts off.
  System::CConnectCancel m_cConnectCancel;
  std::atomic<bool> m_bStartsCancelled{false};
  CMediaSession m_cSession;
  std::atomic<int32_t> m_eSessionState{eSlotFree};
};

}  // namespace NWCommunicationEngine
