#pragma once

// One media connection seen from above: turns descriptors and raw data into media messages
// (CMediaPacketHeader, CMediaPacketSegmentHeader) sent through its transfer session, and every
// whole message the transfer session receives into calls of the owner's receive action. It also
// runs the exchange every media connection begins with: the session identifier and its answer.
//
// A media client owns one and drives it:
//   session.Start(pTransfer);                     // takes ownership of the transfer session
//   session.SetReceiveAction(CMediaPacketRealStreamDepict::kTypeID, pAction);
//   session.Send(dwMediaSession, dwTimeoutMs);    // identifier, then wait for the answer
//   ... sends from any thread; receive calls on the transfer session's thread ...
//   session.Stop();                               // stops and destroys the transfer session
//
// States: 1 created, 4 started, 5 stopped; Start again after Stop is allowed. Sending needs 4.
//
// Threads: sends hold the send lock from the header to the end of the socket send. Receive and
// ReceiveDisconnect run on the transfer session's thread and take no lock: they use only the
// receive header, the identifier answer and the receive serialiser, which no sender touches.
// Stop waits for that thread, so it must not run on it (it answers 1 there and changes nothing).
// A receive thread that the transfer session's stop had to give up on (an owner's receive call
// that does not return) keeps what it uses: the transfer session, the receive descriptor and the
// receive state stay until the thread is seen to have ended, a new Start is refused until then,
// and a session destroyed before that leaves them to the thread.
//
// A received message is checked against its own length before anything is decoded: a
// descriptor length that differs from the receiving class's size, segments whose lengths do not
// add up to the message, or a batch that claims more segments than it holds drop the message
// (what was delivered before the bad segment stays delivered) with a log line; the connection
// stays.

#include <atomic>
#include <cstdint>
#include <memory>

#include "CBuffer.h"
#include "CMediaPacketFlagReply.h"
#include "CMediaPacketHeader.h"
#include "CMediaPacketProxy.h"
#include "CMediaPacketRealStreamDepict.h"
#include "CMutex.h"
#include "CSerializeBinary.h"
#include "CSignal.h"
#include "IMediaSession.h"
#include "IMediaSessionReceiveAction.h"
#include "ITransferSession.h"

namespace NWCommunicationEngine {

class CMediaSession : public IMediaSession, public System::ISessionAction {
 public:
  enum eState : int32_t { eStateCreated = 1, eStateStarted = 4, eStateStopped = 5 };
  static constexpr uint32_t kBufferSize = 1048576;

  // pProxy: where the receive descriptor is made; null means the library proxy at the time of
  // SetReceiveAction.
  explicit CMediaSession(CMediaPacketProxy* pProxy = nullptr);
  ~CMediaSession() override;
  CMediaSession(const CMediaSession&) = delete;
  CMediaSession& operator=(const CMediaSession&) = delete;

  // ISessionAction, on the transfer session's thread.
  int Attach(System::ITransferSession*) override { return 0; }
  int Receive(System::ITransferSession* pTransfer, const uint8_t* pData,
              uint32_t dwLength) override;
  int ReceiveDisconnect(System::ITransferSession* pTransfer) override;

  // Takes the transfer session (owned from here on, also when Start fails). 0, or 1.
  int Start(std::unique_ptr<System::ITransferSession> pTransfer);
  // 0; also for a session never started or already stopped. 1 (nothing changed) on the transfer
  // session's own thread.
  int Stop();

  // IMediaSession.
  int Send() override;
  int Send(IMediaPacketBase* pDepict, const tagMediaDataPart* pPart, uint8_t* pbyBuffer) override;
  int Send(IMediaPacketBase* pDepict, const MediaDataBlock* pBlock) override;
  int Send(uint32_t dwMediaSession, uint32_t dwTimeoutMs) override;
  // Ends a wait for the identifier's answer under way, which then fails (1); any thread. A
  // wake-up with no wait under way is cleared by the next Start.
  void CancelReplyWait() { m_replySignal.signal(); }
  int Insert(IMediaPacketBase* pDepict, const MediaDataBlock* pBlock) override;
  int SetUserData(uint32_t dwUserData) override {
    m_dwUserData.store(dwUserData);
    return 0;
  }
  int GetUserData(uint32_t& dwUserData) const override {
    dwUserData = m_dwUserData.load();
    return 0;
  }
  // 1 for a null action or when one is set already (Stop clears it), or an unknown type id.
  int SetReceiveAction(uint32_t dwTypeID, IMediaSessionReceiveAction* pAction) override;
  IMediaSession* GetObject() override { return this; }

  // Where later SetReceiveAction calls make the receive descriptor (null: the library proxy).
  void SetMediaPacketProxy(CMediaPacketProxy* pProxy) { m_pProxy = pProxy; }
  int32_t GetState() const { return m_eState.load(); }
  // True on the transfer session's receive thread (inside a receive action).
  bool IsReceiveThread() const;
  // Items gathered by Insert and not yet sent.
  uint32_t GetPendingSegmentCount() const { return m_dwPendingSegments; }

 private:
  // Writes header and descriptor at pbyAt (room dwRoom); 0 or 1.
  int EncodeHead(uint8_t* pbyAt, uint32_t dwRoom, IMediaPacketBase* pDepict, uint32_t dwDepictSize);
  int ReceiveItem(const uint8_t* pData, uint32_t dwLength, uint32_t dwDepictLength,
                  uint32_t dwDataLength);
  int ReceiveBatch(const uint8_t* pData, uint32_t dwLength, uint32_t dwDataLength);
  // Decodes dwSize bytes at pbyAt into the receive descriptor; 0 or 1.
  int DecodeDepict(const uint8_t* pbyAt, uint32_t dwSize);
  void DestroyDepict();
  // Whether a transfer session left to a receive thread that a stop gave up on is still in use;
  // once it is not, it goes together with the receive descriptor.
  bool IsLeftBehindInUse(uint32_t dwWaitMs);

  std::atomic<int32_t> m_eState{eStateCreated};
  std::unique_ptr<System::ITransferSession> m_pTransfer;
  // A stopped transfer session whose receive thread may still run (see above).
  std::unique_ptr<System::ITransferSession> m_pLeftBehind;
  std::atomic<IMediaSessionReceiveAction*> m_pAction{nullptr};
  CMediaPacketProxy* m_pProxy;
  CMediaPacketProxy* m_pDepictProxy = nullptr;  // the proxy that made the receive descriptor
  IMediaPacketBase* m_pRecvDepict = nullptr;
  // The receive descriptor when it is the live stream's, which DecodeDepict reads in place.
  NWRealStream::CMediaPacketRealStreamDepict* m_pLiveDepict = nullptr;
  uint32_t m_dwRecvDepictSize = 0;
  uint32_t m_dwTypeID = 0;
  std::atomic<uint32_t> m_dwUserData{0};
  CBuffer m_sendBuffer;
  uint32_t m_dwFill = 0;
  uint32_t m_dwPendingSegments = 0;
  SerializeObject::CSerializeBinary m_sendSerialize;
  CMediaPacketHeader m_sendHeader;
  CMediaPacketHeader m_recvHeader;
  CMediaPacketFlagReply m_flagReply;
  SerializeObject::CSerializeBinary m_recvSerialize;
  System::CSignal m_replySignal;
  System::CMutex m_sendLock;
  std::atomic<bool> m_bReplyReceived{false};
};

}  // namespace NWCommunicationEngine
