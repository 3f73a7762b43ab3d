#pragma once

// One classic media connection: the socket (connected by the media client), the link handshake
// (Start waits for the device's link packet and gives its link id), the receive state machine
// (TMediaReceiverClassic) on a receive thread of its own, and sending.
//
//   uint32_t dwLinkID = 0;
//   session.Start(hSocket, MediaPacket::CRealStreamMediaDepict::kTypeID, pAction, dwWaitMs,
//                 dwLinkID, true);                     // framed; 0, or 1 (socket closed)
//   ... the service sends its create request with dwLinkID on the command session ...
//   session.Send(nullptr, &block, false);
//   session.Stop();
//
// States: 1 idle, 4 started, 5 stopped; a stopped session can be started again. Sends run on the
// callers' threads under the send lock; Stop frees the buffers under the same lock after the
// receive thread has ended, and is refused on that thread.
//
// Buffers: 1 MiB to send and 1 MiB to receive, allocated by Start; received frames are gathered
// in place and handed over without a copy.

#include <atomic>
#include <cstdint>

#include "CBuffer.h"
#include "CMediaPacketFactoryAssemble.h"
#include "CMediaPacketHeaderClassic.h"
#include "CMutex.h"
#include "CSerializeBinary.h"
#include "CSignal.h"
#include "CSocketFacade.h"
#include "CSocketTransfer.h"
#include "IMediaPacketBase.h"
#include "IMediaSessionReceiveActionClassic.h"
#include "TMediaReceiverClassic.h"
#include "TSelector.h"

namespace NWCommunicationEngine {

class CMediaSessionClassic {
 public:
  enum eState : int32_t { eStateIdle = 1, eStateStarted = 4, eStateStopped = 5 };
  static constexpr uint32_t kBufferSize = 1048576;
  static constexpr uint32_t kDisconnectPauseMs = 10;

  using CReceiver = TMediaReceiverClassic<System::CSocketTransfer, CMediaSessionClassic>;

  CMediaSessionClassic();
  // Resets the session (closing its socket).
  virtual ~CMediaSessionClassic();
  CMediaSessionClassic(const CMediaSessionClassic&) = delete;
  CMediaSessionClassic& operator=(const CMediaSessionClassic&) = delete;

  // Takes the connected socket (owned from here on; closed on every failure), creates the
  // descriptor of the type id, starts the receive thread and waits up to dwWaitMs for the link
  // packet. 0 with its link id; 1 for an unknown type id, a resource that cannot be made, a
  // session already started, no link packet in time, or a cancelled wait (CancelLinkWait).
  virtual int Start(int hSocket, uint32_t dwTypeID, IMediaSessionReceiveActionClassic* pAction,
                    uint32_t dwWaitMs, uint32_t& dwLinkID, bool bFramed);
  // 0, also in idle or stopped; 1 (nothing changed) on the receive thread.
  virtual int Stop();
  // Ends a wait for the link packet under way, which then fails (1) without a log line, and so
  // does the wait of every Start until ResetLinkCancel. Any thread.
  void CancelLinkWait() {
    m_bLinkCancelled.store(true);
    m_linkSignal.signal();
  }
  void ResetLinkCancel() { m_bLinkCancelled.store(false); }
  bool IsLinkCancelled() const { return m_bLinkCancelled.load(); }
  virtual int SetCallerWord(int32_t iWord) {
    m_iCallerWord.store(iWord);
    return 0;
  }
  virtual int GetCallerWord(int32_t& iWord) const {
    iWord = m_iCallerWord.load();
    return 0;
  }
  // In place: the payload lies at stBlock's offset in the caller's buffer with 12 free bytes in
  // front, where the header (when asked) is written; header and payload leave in one send. A
  // descriptor of any size does not fit there and is refused.
  struct tagInPlaceBlock {
    uint32_t dwOffset;
    uint32_t dwLength;
  };
  virtual int Send(IMediaPacketBase* pDepict, const tagInPlaceBlock& stBlock, bool bWithHeader,
                   uint8_t* pbyBuffer);
  // Copying: the header (when asked: length = the block's, counter 0 flagged last, type 0), the
  // descriptor (when given), then the block, copied into the send buffer and sent. 0; 1 when
  // not started, with nothing to send, for more than the send buffer holds (refused whole,
  // nothing sent), or on a socket error.
  virtual int Send(IMediaPacketBase* pDepict, const MediaBlock* pBlock, bool bWithHeader);

  // The receive loop's callback: one pass. 0 keep watching; 1 stop watching.
  int handle_recv(int hSocket);
  // TMediaReceiverClassic's target, on the receive thread.
  void OnLink(uint32_t dwLinkID);
  void OnFrame(const uint8_t* pbyFrame, uint32_t dwLength);
  int OnRaw(const uint8_t* pbyBytes, uint32_t dwLength);

  // Where Start creates its descriptor; null (the default) means the library's classic proxy.
  void SetFactory(CMediaPacketFactoryAssemble* pFactory) { m_pFactory = pFactory; }
  // Framed mode: a packet of no body flagged last with nothing gathered before it is a frame of
  // no bytes, handed over when this is set (the download's end of file) and dropped otherwise.
  // Taken by the next Start.
  void SetEmptyFrames(bool bEmptyFrames) { m_bEmptyFrames = bEmptyFrames; }
  int32_t GetState() const { return m_eState.load(); }
  uint32_t GetLinkID() const { return m_dwLinkID.load(); }
  bool IsLinked() const { return m_bLinked.load(); }
  bool IsReceiveThread() const { return m_selector.IsCurrentThread(); }

 private:
  // Back to idle after a failed Start: socket closed, buffers and descriptor released.
  void ResetSession();
  void DestroyDepict();
  int SendBytes(const uint8_t* pbyData, uint32_t dwLength);
  int ReceiveDisconnect();

  std::atomic<int32_t> m_eState{eStateIdle};
  std::atomic<int32_t> m_iCallerWord{0};
  std::atomic<uint32_t> m_dwLinkID{0};
  int m_hSocket = System::CSocketFacade::kInvalidSocket;
  std::atomic<bool> m_bLinked{false};
  std::atomic<bool> m_bLinkCancelled{false};
  bool m_bFramed = true;
  bool m_bEmptyFrames = false;
  CBuffer m_sendBuffer;
  CBuffer m_receiveBuffer;
  std::atomic<IMediaSessionReceiveActionClassic*> m_pAction{nullptr};
  IMediaPacketBase* m_pDepict = nullptr;
  uint32_t m_dwDepictTypeID = 0;
  CMediaPacketFactoryAssemble* m_pFactory = nullptr;
  CMediaPacketFactoryAssemble* m_pDepictFactory = nullptr;
  SerializeObject::CSerializeBinary m_encoder;
  SerializeObject::CSerializeBinary m_decoder;
  System::CSignal m_linkSignal;
  System::CMutex m_sendLock;
  System::CSocketTransfer m_transfer;
  System::CSocketFacade m_facade;
  CReceiver m_receiver;
  System::TSelector<CMediaSessionClassic> m_selector;
};

}  // namespace NWCommunicationEngine
