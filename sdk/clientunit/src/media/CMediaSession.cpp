#include "CMediaSession.h"

#include <cstring>

#include "CMediaPacketFlag.h"
#include "CMediaPacketSegmentHeader.h"
#include "CGuard.h"
#include "SdkLog.h"
#include "SystemPlatform.h"

namespace NWCommunicationEngine {

namespace {

// The session whose receive action runs on this thread, for IsReceiveThread: a receive action
// that tries to stop its own connection is refused instead of waiting for itself.
thread_local const CMediaSession* t_pReceivingSession = nullptr;

class CReceivingScope {
 public:
  explicit CReceivingScope(const CMediaSession* pSession) : m_pPrevious(t_pReceivingSession) {
    t_pReceivingSession = pSession;
  }
  ~CReceivingScope() { t_pReceivingSession = m_pPrevious; }

 private:
  const CMediaSession* m_pPrevious;
};

}  // namespace

CMediaSession::CMediaSession(CMediaPacketProxy* pProxy) : m_pProxy(pProxy) {
  m_sendSerialize.SetByteOrder(SerializeObject::CSerializeBinary::eBigEndian);
  m_sendSerialize.SetCountPrefix(1);
  m_recvSerialize.SetByteOrder(SerializeObject::CSerializeBinary::eBigEndian);
  m_recvSerialize.SetCountPrefix(1);
  // The lock and the signal live as long as the session: a sender thread may be waiting for the
  // lock while another thread stops the session, and a closed lock must never be waited on.
  if (m_sendLock.create() != 0) SDK_LOG_FAILED();
  if (m_replySignal.create() != 0) SDK_LOG_FAILED();
}

CMediaSession::~CMediaSession() {
  if (m_eState.load() == eStateStarted) Stop();
  if (IsLeftBehindInUse(0)) {
    // The receive thread still runs in the owner's receive call: what it uses is left to it,
    // never freed under it.
    SDK_LOG_FAILED();
    (void)m_pLeftBehind.release();
    m_pRecvDepict = nullptr;
    m_pLiveDepict = nullptr;
  }
  DestroyDepict();
  m_sendLock.destroy();
  m_replySignal.destroy();
}

bool CMediaSession::IsReceiveThread() const { return t_pReceivingSession == this; }

bool CMediaSession::IsLeftBehindInUse(uint32_t dwWaitMs) {
  if (m_pLeftBehind == nullptr) return false;
  if (m_pLeftBehind->IsThreadLeftBehind(dwWaitMs)) return true;
  m_pLeftBehind.reset();
  DestroyDepict();
  return false;
}

int CMediaSession::Start(std::unique_ptr<System::ITransferSession> pTransfer) {
  if (pTransfer == nullptr || m_eState.load() == eStateStarted || !m_sendLock.IsCreated() ||
      !m_replySignal.IsCreated()) {
    SDK_LOG_FAILED();
    return 1;
  }
  // The receive state is still the old thread's.
  if (IsLeftBehindInUse(0)) {
    SDK_LOG_FAILED();
    return 1;
  }
  System::CGuard guard(m_sendLock);
  if (m_sendBuffer.IsEmpty() && m_sendBuffer.Create(kBufferSize) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  // An answer left from an earlier connection must not pass for this one's.
  m_replySignal.wait(0);
  m_sendHeader.Reset();
  m_recvHeader.Reset();
  m_dwFill = 0;
  m_dwPendingSegments = 0;
  m_pTransfer = std::move(pTransfer);
  m_bReplyReceived.store(false);
  m_pAction.store(nullptr);
  m_eState.store(eStateStarted);
  return 0;
}

int CMediaSession::Stop() {
  const int32_t eState = m_eState.load();
  if (eState == eStateStopped || eState == eStateCreated) return 0;
  if (IsReceiveThread()) {
    // Stopping waits for this very thread.
    SDK_LOG_FAILED();
    return 1;
  }
  m_eState.store(eStateStopped);
  // Stopping the transfer shuts the socket down first, which also ends a send blocked under the
  // send lock; the lock is taken only after that.
  if (m_pTransfer != nullptr && m_pTransfer->Stop() != 0) SDK_LOG_FAILED();
  // A receive thread that the stop gave up on may still decode into the receive state and
  // return into the transfer session: both stay until it has ended.
  const bool bLeftBehind = m_pTransfer != nullptr && m_pTransfer->IsThreadLeftBehind(0);
  {
    System::CGuard guard(m_sendLock);
    m_sendBuffer.Destroy();
    m_dwFill = 0;
    m_dwPendingSegments = 0;
    m_sendHeader.Reset();
    if (bLeftBehind) {
      SDK_LOG_FAILED();
      m_pLeftBehind = std::move(m_pTransfer);
    } else {
      m_recvHeader.Reset();
      m_pTransfer.reset();
    }
  }
  if (!bLeftBehind) DestroyDepict();
  m_bReplyReceived.store(false);
  m_pAction.store(nullptr);
  return 0;
}

void CMediaSession::DestroyDepict() {
  if (m_pRecvDepict != nullptr) {
    if (m_pDepictProxy == nullptr || m_pDepictProxy->Destroy(m_dwTypeID, m_pRecvDepict) != 0) {
      // The factory is gone (the service stopped first): the object is still ours.
      delete m_pRecvDepict;
    }
  }
  m_pRecvDepict = nullptr;
  m_pLiveDepict = nullptr;
  m_pDepictProxy = nullptr;
  m_dwRecvDepictSize = 0;
}

int CMediaSession::SetReceiveAction(uint32_t dwTypeID, IMediaSessionReceiveAction* pAction) {
  // The receive descriptor is still the old receive thread's.
  if (pAction == nullptr || m_pAction.load() != nullptr || IsLeftBehindInUse(0)) {
    SDK_LOG_FAILED();
    return 1;
  }
  DestroyDepict();
  CMediaPacketProxy* pProxy = m_pProxy != nullptr ? m_pProxy : CMediaPacketProxy::GetLibraryProxy();
  IMediaPacketBase* pDepict = nullptr;
  uint32_t dwSize = 0;
  if (pProxy == nullptr || pProxy->Create(dwTypeID, pDepict) != 0 || pDepict == nullptr ||
      pDepict->GetSize(dwSize) != 0) {
    if (pDepict != nullptr) pProxy->Destroy(dwTypeID, pDepict);
    SDK_LOG_FAILED();
    return 1;
  }
  m_pRecvDepict = pDepict;
  m_pLiveDepict = dynamic_cast<NWRealStream::CMediaPacketRealStreamDepict*>(pDepict);
  m_pDepictProxy = pProxy;
  m_dwRecvDepictSize = dwSize;
  m_dwTypeID = dwTypeID;
  m_pAction.store(pAction);
  return 0;
}

int CMediaSession::EncodeHead(uint8_t* pbyAt, uint32_t dwRoom, IMediaPacketBase* pDepict,
                              uint32_t dwDepictSize) {
  if (m_sendSerialize.Initialize(SerializeObject::CSerializeBinary::eModeEncode, pbyAt, dwRoom) !=
      0) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_sendHeader.SerializeEntry(m_sendSerialize);
  if (pDepict != nullptr) pDepict->SerializeEntry(m_sendSerialize);
  const bool bFailed = m_sendSerialize.Failed() != 0 ||
                       m_sendSerialize.GetPosition() != CMediaPacketHeader::kSize + dwDepictSize;
  m_sendSerialize.Reset();
  if (bFailed) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CMediaSession::Send(IMediaPacketBase* pDepict, const MediaDataBlock* pBlock) {
  if (m_eState.load() != eStateStarted) return 1;
  System::CGuard guard(m_sendLock);
  if (m_eState.load() != eStateStarted) return 1;
  if (pDepict == nullptr && pBlock == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  uint32_t dwDepictSize = 0;
  if (pDepict != nullptr && pDepict->GetSize(dwDepictSize) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  const uint32_t dwDataLength = pBlock != nullptr ? pBlock->m_dwLength : 0;
  if (dwDataLength != 0 && pBlock->m_pbyData == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  // The message is built behind a batch that Insert may have gathered, so that an item sent in
  // between neither overwrites nor loses it.
  const uint32_t dwBase = m_dwPendingSegments != 0 ? m_dwFill : 0;
  const uint64_t qwTotal = static_cast<uint64_t>(CMediaPacketHeader::kSize) + dwDepictSize + dwDataLength;
  if (dwBase + qwTotal > m_sendBuffer.GetSize()) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_sendHeader.SetVersion(CMediaPacketHeader::kVersionItem);
  m_sendHeader.SetDepictLength(dwDepictSize);
  m_sendHeader.SetDataLength(dwDataLength);
  m_sendHeader.SetSegmentCount(0);
  uint8_t* pbyAt = m_sendBuffer.GetData() + dwBase;
  if (EncodeHead(pbyAt, static_cast<uint32_t>(qwTotal), pDepict, dwDepictSize) != 0) return 1;
  if (dwDataLength != 0)
    std::memcpy(pbyAt + CMediaPacketHeader::kSize + dwDepictSize, pBlock->m_pbyData, dwDataLength);
  if (m_pTransfer == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  return m_pTransfer->Send(pbyAt, static_cast<uint32_t>(qwTotal)) == 0 ? 0 : 1;
}

int CMediaSession::Send(IMediaPacketBase* pDepict, const tagMediaDataPart* pPart,
                        uint8_t* pbyBuffer) {
  if (m_eState.load() != eStateStarted) return 1;
  System::CGuard guard(m_sendLock);
  if (m_eState.load() != eStateStarted) return 1;
  if (pPart == nullptr || pbyBuffer == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  uint32_t dwDepictSize = 0;
  if (pDepict != nullptr && pDepict->GetSize(dwDepictSize) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  const uint64_t qwHead = static_cast<uint64_t>(CMediaPacketHeader::kSize) + dwDepictSize;
  const uint64_t qwTotal = qwHead + pPart->m_dwLength;
  if (pPart->m_dwOffset < qwHead || qwTotal > UINT32_MAX) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_sendHeader.SetVersion(CMediaPacketHeader::kVersionItem);
  m_sendHeader.SetDepictLength(dwDepictSize);
  m_sendHeader.SetDataLength(pPart->m_dwLength);
  m_sendHeader.SetSegmentCount(0);
  uint8_t* pbyAt = pbyBuffer + (pPart->m_dwOffset - qwHead);
  if (EncodeHead(pbyAt, static_cast<uint32_t>(qwHead), pDepict, dwDepictSize) != 0) return 1;
  if (m_pTransfer == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  return m_pTransfer->Send(pbyAt, static_cast<uint32_t>(qwTotal)) == 0 ? 0 : 1;
}

int CMediaSession::Insert(IMediaPacketBase* pDepict, const MediaDataBlock* pBlock) {
  if (m_eState.load() != eStateStarted) {
    SDK_LOG_FAILED();
    return 1;
  }
  System::CGuard guard(m_sendLock);
  if (m_eState.load() != eStateStarted) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (pBlock == nullptr || pBlock->m_dwLength == 0 || pBlock->m_pbyData == nullptr ||
      pDepict == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  // The first item leaves room for the media header; nothing changes until an item fits.
  const uint32_t dwFill = m_dwPendingSegments == 0 ? CMediaPacketHeader::kSize : m_dwFill;
  uint32_t dwDepictSize = 0;
  uint32_t dwTypeID = 0;
  if (pDepict->GetSize(dwDepictSize) != 0 || pDepict->GetTypeID(dwTypeID) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  const uint64_t qwEnd = static_cast<uint64_t>(dwFill) + CMediaPacketSegmentHeader::kSize +
                         dwDepictSize + pBlock->m_dwLength;
  if (qwEnd > m_sendBuffer.GetSize()) {
    SDK_LOG_FAILED();
    return 1;
  }
  CMediaPacketSegmentHeader segment;
  segment.SetItemTypeID(dwTypeID);
  segment.SetDepictLength(dwDepictSize);
  segment.SetDataLength(pBlock->m_dwLength);
  uint8_t* pbyAt = m_sendBuffer.GetData() + dwFill;
  const uint32_t dwHead = CMediaPacketSegmentHeader::kSize + dwDepictSize;
  if (m_sendSerialize.Initialize(SerializeObject::CSerializeBinary::eModeEncode, pbyAt, dwHead) !=
      0) {
    SDK_LOG_FAILED();
    return 1;
  }
  segment.SerializeEntry(m_sendSerialize);
  pDepict->SerializeEntry(m_sendSerialize);
  const bool bFailed = m_sendSerialize.Failed() != 0 || m_sendSerialize.GetPosition() != dwHead;
  m_sendSerialize.Reset();
  if (bFailed) {
    SDK_LOG_FAILED();
    return 1;
  }
  std::memcpy(pbyAt + dwHead, pBlock->m_pbyData, pBlock->m_dwLength);
  m_dwFill = static_cast<uint32_t>(qwEnd);
  ++m_dwPendingSegments;
  return 0;
}

int CMediaSession::Send() {
  if (m_eState.load() != eStateStarted) {
    SDK_LOG_FAILED();
    return 1;
  }
  System::CGuard guard(m_sendLock);
  if (m_eState.load() != eStateStarted || m_dwFill == 0 || m_dwPendingSegments == 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_sendHeader.SetVersion(CMediaPacketHeader::kVersionBatch);
  m_sendHeader.SetDepictLength(0);
  m_sendHeader.SetDataLength(m_dwFill - CMediaPacketHeader::kSize);
  m_sendHeader.SetSegmentCount(m_dwPendingSegments);
  if (EncodeHead(m_sendBuffer.GetData(), CMediaPacketHeader::kSize, nullptr, 0) != 0) return 1;
  if (m_pTransfer == nullptr || m_pTransfer->Send(m_sendBuffer.GetData(), m_dwFill) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_dwFill = 0;
  m_dwPendingSegments = 0;
  return 0;
}

int CMediaSession::Send(uint32_t dwMediaSession, uint32_t dwTimeoutMs) {
  if (m_eState.load() != eStateStarted) {
    SDK_LOG_FAILED();
    return 1;
  }
  CMediaPacketFlag flag;
  flag.SetMediaSession(dwMediaSession);
  if (Send(&flag, nullptr) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (m_replySignal.wait(dwTimeoutMs) != 0) {
    SdkLog("[Sarvik] %s %s %d %u.\n", "MediaSession", "NWCommunicationEngine::CMediaSession::Send",
           __LINE__, dwTimeoutMs);
    return 1;
  }
  // Woken without an answer: the wait was cancelled.
  if (!m_bReplyReceived.load() || m_flagReply.m_dwResult != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CMediaSession::DecodeDepict(const uint8_t* pbyAt, uint32_t dwSize) {
  // The live descriptor, on every frame of a live stream, is read in place.
  if (m_pLiveDepict != nullptr && dwSize == NWRealStream::CMediaPacketRealStreamDepict::kSize) {
    m_pLiveDepict->Decode(pbyAt);
    return 0;
  }
  if (m_recvSerialize.Initialize(SerializeObject::CSerializeBinary::eModeDecode,
                                 const_cast<uint8_t*>(pbyAt), dwSize) != 0) {
    return 1;
  }
  m_pRecvDepict->SerializeEntry(m_recvSerialize);
  const bool bFailed = m_recvSerialize.Failed() != 0;
  m_recvSerialize.Reset();
  return bFailed ? 1 : 0;
}

int CMediaSession::Receive(System::ITransferSession*, const uint8_t* pData, uint32_t dwLength) {
  CReceivingScope scope(this);
  if (pData == nullptr || dwLength < CMediaPacketHeader::kSize) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_recvHeader.Decode(pData);
  uint32_t dwDepictLength = 0;
  uint32_t dwDataLength = 0;
  uint32_t dwVersion = 0;
  m_recvHeader.GetDepictLength(dwDepictLength);
  m_recvHeader.GetDataLength(dwDataLength);
  m_recvHeader.GetVersion(dwVersion);
  // The message must hold what its header announces; the transfer session assembled it by that
  // header, but the session does not rely on the caller for its bounds.
  const uint64_t qwMessage =
      static_cast<uint64_t>(CMediaPacketHeader::kSize) + dwDepictLength + dwDataLength;
  if (qwMessage > dwLength) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (!m_bReplyReceived.load() && dwDepictLength == CMediaPacketFlagReply::kSize) {
    m_recvSerialize.Initialize(SerializeObject::CSerializeBinary::eModeDecode,
                               const_cast<uint8_t*>(pData) + CMediaPacketHeader::kSize,
                               CMediaPacketFlagReply::kSize);
    m_flagReply.SerializeEntry(m_recvSerialize);
    m_recvSerialize.Reset();
    m_bReplyReceived.store(true);
    m_replySignal.signal();
    return 0;
  }
  if (dwVersion == CMediaPacketHeader::kVersionItem)
    return ReceiveItem(pData, dwLength, dwDepictLength, dwDataLength);
  if (dwVersion == CMediaPacketHeader::kVersionBatch)
    return ReceiveBatch(pData, dwLength, dwDataLength);
  SDK_LOG_FAILED();
  return 1;
}

int CMediaSession::ReceiveItem(const uint8_t* pData, uint32_t, uint32_t dwDepictLength,
                               uint32_t dwDataLength) {
  IMediaSessionReceiveAction* pAction = m_pAction.load();
  // Between Start and SetReceiveAction there is nobody to hand an item to.
  if (m_pRecvDepict == nullptr || pAction == nullptr) return 0;
  if (dwDepictLength != m_dwRecvDepictSize) {
    SdkLog("dwRecvDepictLength = %d  dwDepictLength = %d\n", static_cast<int>(dwDepictLength),
           static_cast<int>(m_dwRecvDepictSize));
    return 1;
  }
  if (DecodeDepict(pData + CMediaPacketHeader::kSize, dwDepictLength) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  const MediaDataBlock stBlock{pData + CMediaPacketHeader::kSize + dwDepictLength, dwDataLength};
  pAction->ReceiveMediaStream(m_pRecvDepict, &stBlock, this);
  return 0;
}

int CMediaSession::ReceiveBatch(const uint8_t* pData, uint32_t, uint32_t dwDataLength) {
  uint32_t dwSegments = 0;
  m_recvHeader.GetSegmentCount(dwSegments);
  if (dwSegments < 1) return 0;
  IMediaSessionReceiveAction* pAction = m_pAction.load();
  if (m_pRecvDepict == nullptr || pAction == nullptr) return 0;
  // Every segment lies inside the header's data length, which Receive checked against the
  // message; offsets are 64-bit so that no length from the peer can wrap them.
  const uint64_t qwEnd = static_cast<uint64_t>(CMediaPacketHeader::kSize) + dwDataLength;
  uint64_t qwOffset = CMediaPacketHeader::kSize;
  CMediaPacketSegmentHeader segment;
  for (uint32_t dwIndex = 0; dwIndex < dwSegments; ++dwIndex) {
    if (qwOffset + CMediaPacketSegmentHeader::kSize > qwEnd) {
      SDK_LOG_FAILED();
      return 1;
    }
    segment.Decode(pData + qwOffset);
    qwOffset += CMediaPacketSegmentHeader::kSize;
    uint32_t dwDepictLength = 0;
    uint32_t dwItemLength = 0;
    segment.GetDepictLength(dwDepictLength);
    segment.GetDataLength(dwItemLength);
    if (dwDepictLength != m_dwRecvDepictSize) {
      SdkLog("dwRecvDepictLength = %d  dwDepictLength = %d\n", static_cast<int>(dwDepictLength),
             static_cast<int>(m_dwRecvDepictSize));
      return 1;
    }
    if (qwOffset + dwDepictLength + dwItemLength > qwEnd) {
      SDK_LOG_FAILED();
      return 1;
    }
    if (DecodeDepict(pData + qwOffset, dwDepictLength) != 0) {
      SDK_LOG_FAILED();
      return 1;
    }
    const MediaDataBlock stBlock{pData + qwOffset + dwDepictLength, dwItemLength};
    pAction->ReceiveMediaStream(m_pRecvDepict, &stBlock, this);
    qwOffset += static_cast<uint64_t>(dwDepictLength) + dwItemLength;
  }
  return 0;
}

int CMediaSession::ReceiveDisconnect(System::ITransferSession*) {
  CReceivingScope scope(this);
  IMediaSessionReceiveAction* pAction = m_pAction.load();
  if (pAction == nullptr || pAction->SessionDisconnect(this) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

}  // namespace NWCommunicationEngine
