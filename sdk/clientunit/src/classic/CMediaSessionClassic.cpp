#include "CMediaSessionClassic.h"

#include <sys/socket.h>

#include "CGuard.h"
#include "CMediaPacketProxyClassic.h"
#include "SdkLog.h"
#include "SystemPlatform.h"

namespace NWCommunicationEngine {

namespace {

void ClassicSettings(SerializeObject::CSerializeBinary& binary) {
  binary.SetByteOrder(SerializeObject::CSerializeBinary::eLittleEndian);
  binary.SetCountPrefix(0);
}

}  // namespace

CMediaSessionClassic::CMediaSessionClassic() {
  // Made once and kept until the object goes: a sender on its way into the lock never finds it
  // closed by Stop.
  if (m_linkSignal.create() != 0 || m_sendLock.create() != 0) SDK_LOG_FAILED();
  ClassicSettings(m_encoder);
  ClassicSettings(m_decoder);
}

CMediaSessionClassic::~CMediaSessionClassic() {
  if (m_eState.load() == eStateStarted) Stop();
  ResetSession();
}

void CMediaSessionClassic::ResetSession() {
  m_eState.store(eStateIdle);
  m_facade.Close(&m_hSocket);
  m_transfer.Reset();
  {
    System::CGuard guard(m_sendLock);
    m_sendBuffer.Destroy();
    m_receiveBuffer.Destroy();
  }
  m_bLinked.store(false);
  m_pAction.store(nullptr);
  DestroyDepict();
}

void CMediaSessionClassic::DestroyDepict() {
  if (m_pDepict != nullptr) {
    if (m_pDepictFactory == nullptr || m_pDepictFactory->Destroy(m_dwDepictTypeID, m_pDepict) != 0)
      delete m_pDepict;
    m_pDepict = nullptr;
  }
  m_pDepictFactory = nullptr;
}

int CMediaSessionClassic::Start(int hSocket, uint32_t dwTypeID,
                                IMediaSessionReceiveActionClassic* pAction, uint32_t dwWaitMs,
                                uint32_t& dwLinkID, bool bFramed) {
  if (m_eState.load() == eStateStarted || hSocket < 0) {
    SDK_LOG_FAILED();
    if (hSocket >= 0) m_facade.Close(hSocket);
    return 1;
  }
  auto fail = [&](bool bSelectorStarted) {
    if (bSelectorStarted) m_selector.Stop();
    SDK_LOG_FAILED();
    ResetSession();
    return 1;
  };
  m_hSocket = hSocket;
  m_transfer.SetMode(System::CSocketTransfer::eTransferTcp);
  m_transfer.SetSocket(hSocket);
  // A link signal left from a previous connection must not end this wait.
  m_linkSignal.wait(0);
  bool bBuffers = false;
  {
    System::CGuard guard(m_sendLock);
    bBuffers = m_sendBuffer.Create(kBufferSize) == 0 && m_receiveBuffer.Create(kBufferSize) == 0;
  }
  if (!bBuffers) return fail(false);
  CMediaPacketFactoryAssemble* pFactory = m_pFactory;
  if (pFactory == nullptr) {
    CMediaPacketProxyClassic* pProxy = CMediaPacketProxyClassic::GetLibraryProxy();
    pFactory = pProxy != nullptr ? pProxy->GetFactory() : nullptr;
  }
  if (pFactory == nullptr || pFactory->Create(dwTypeID, m_pDepict) != 0 || m_pDepict == nullptr) {
    return fail(false);
  }
  m_pDepictFactory = pFactory;
  m_dwDepictTypeID = dwTypeID;
  ClassicSettings(m_encoder);
  ClassicSettings(m_decoder);
  m_receiver.Attach(m_receiveBuffer.GetData(), m_receiveBuffer.GetSize(), bFramed);
  m_receiver.SetEmptyFrames(m_bEmptyFrames);
  m_bLinked.store(false);
  m_dwLinkID.store(0);
  m_bFramed = bFramed;
  m_pAction.store(pAction);
  m_eState.store(eStateStarted);
  if (m_selector.Start() != 0) return fail(false);
  if (m_selector.Insert(hSocket, this) != 0) return fail(true);
  // A cancel that came before the signal was cleared above has left its mark.
  if (m_bLinkCancelled.load() || m_linkSignal.wait(dwWaitMs) != 0 || !m_bLinked.load()) {
    // A cancelled wait is the caller's to report.
    if (!m_bLinkCancelled.load()) SDK_LOG_FAILED();
    Stop();
    return 1;
  }
  dwLinkID = m_dwLinkID.load();
  return 0;
}

int CMediaSessionClassic::Stop() {
  int32_t eState = m_eState.load();
  if (eState == eStateStopped || eState == eStateIdle) return 0;
  // Stopping waits for the receive thread, which can never end while it waits for itself.
  if (m_selector.IsCurrentThread() || !m_eState.compare_exchange_strong(eState, eStateStopped)) {
    SDK_LOG_FAILED();
    return 1;
  }
  const int hSocket = m_hSocket;
  if (m_selector.Remove(hSocket, this) != 0) SDK_LOG_FAILED();
  if (hSocket >= 0) shutdown(hSocket, SHUT_RDWR);
  if (m_selector.Stop() != 0) SDK_LOG_FAILED();
  {
    // After the receive thread has ended: no sender is inside a send once the lock is held.
    System::CGuard guard(m_sendLock);
    m_facade.Close(&m_hSocket);
    m_transfer.Reset();
    m_sendBuffer.Destroy();
    m_receiveBuffer.Destroy();
    m_receiver.Attach(nullptr, 0, m_bFramed);
  }
  m_linkSignal.wait(0);
  m_bLinked.store(false);
  m_pAction.store(nullptr);
  DestroyDepict();
  return 0;
}

int CMediaSessionClassic::Send(IMediaPacketBase* pDepict, const MediaBlock* pBlock,
                               bool bWithHeader) {
  if (m_eState.load() != eStateStarted) return 1;
  if (pDepict == nullptr && pBlock == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  const uint32_t dwBlockLength = pBlock != nullptr ? pBlock->m_dwLength : 0;
  if (pBlock != nullptr && pBlock->m_pbyData == nullptr && dwBlockLength > 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  uint32_t dwDepictSize = 0;
  if (pDepict != nullptr && pDepict->GetSize(dwDepictSize) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  System::CGuard guard(m_sendLock);
  if (m_eState.load() != eStateStarted || m_sendBuffer.GetData() == nullptr) return 1;
  // The caller's block is copied only when everything fits the send buffer; a longer one is
  // refused whole instead of running past the buffer's end.
  const uint64_t qwTotal = (bWithHeader ? uint64_t{CMediaPacketHeaderClassic::kSize} : 0) +
                           dwDepictSize + dwBlockLength;
  if (qwTotal > m_sendBuffer.GetSize()) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_encoder.SetBuffer(m_sendBuffer.GetData(), m_sendBuffer.GetSize(),
                      SerializeObject::CSerializeBinary::eModeEncode);
  if (bWithHeader) {
    // A whole frame in one packet; the length counts the block, never the descriptor.
    CMediaPacketHeaderClassic header;
    header.SetFragment(0, true);
    header.SetLength(dwBlockLength);
    header.Serialize(m_encoder);
  }
  if (pDepict != nullptr) pDepict->SerializeEntry(m_encoder);
  if (dwBlockLength > 0) m_encoder.Write(dwBlockLength, pBlock->m_pbyData);
  const uint32_t dwWritten = m_encoder.GetPosition();
  const bool bFailed = m_encoder.Failed() != 0;
  m_encoder.Reset();
  if (bFailed || dwWritten == 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return SendBytes(m_sendBuffer.GetData(), dwWritten);
}

int CMediaSessionClassic::Send(IMediaPacketBase* pDepict, const tagInPlaceBlock& stBlock,
                               bool bWithHeader, uint8_t* pbyBuffer) {
  if (m_eState.load() != eStateStarted) return 1;
  if (pbyBuffer == nullptr || pDepict != nullptr ||
      (bWithHeader && stBlock.dwOffset < CMediaPacketHeaderClassic::kSize) ||
      (!bWithHeader && stBlock.dwLength == 0)) {
    SDK_LOG_FAILED();
    return 1;
  }
  uint8_t* pbyStart = pbyBuffer + stBlock.dwOffset;
  uint32_t dwLength = stBlock.dwLength;
  System::CGuard guard(m_sendLock);
  if (m_eState.load() != eStateStarted) return 1;
  if (bWithHeader) {
    pbyStart -= CMediaPacketHeaderClassic::kSize;
    dwLength += CMediaPacketHeaderClassic::kSize;
    CMediaPacketHeaderClassic header;
    header.SetFragment(0, true);
    header.SetLength(stBlock.dwLength);
    m_encoder.SetBuffer(pbyStart, CMediaPacketHeaderClassic::kSize,
                        SerializeObject::CSerializeBinary::eModeEncode);
    header.Serialize(m_encoder);
    const bool bFailed = m_encoder.Failed() != 0;
    m_encoder.Reset();
    if (bFailed) return 1;
  }
  return SendBytes(pbyStart, dwLength);
}

int CMediaSessionClassic::SendBytes(const uint8_t* pbyData, uint32_t dwLength) {
  if (m_facade.Send(dwLength, m_hSocket, pbyData, true) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CMediaSessionClassic::handle_recv(int hSocket) {
  if (hSocket != m_hSocket || m_hSocket < 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (m_receiver.Receive(m_transfer, *this) == CReceiver::eReceiveDisconnect) {
    SDK_LOG_FAILED();
    ReceiveDisconnect();
    System::Sleep(kDisconnectPauseMs);
    return 1;
  }
  return 0;
}

void CMediaSessionClassic::OnLink(uint32_t dwLinkID) {
  m_dwLinkID.store(dwLinkID);
  m_bLinked.store(true);
  m_linkSignal.signal();
}

void CMediaSessionClassic::OnFrame(const uint8_t* pbyFrame, uint32_t dwLength) {
  IMediaSessionReceiveActionClassic* pAction = m_pAction.load();
  if (pAction == nullptr) return;
  // The descriptor comes first; every registered one has size 0, so the frame is the block.
  uint32_t dwDepictSize = 0;
  if (m_pDepict != nullptr && m_pDepict->GetSize(dwDepictSize) == 0 && dwDepictSize > 0) {
    if (dwDepictSize > dwLength) {
      SDK_LOG_FAILED();
      return;
    }
    m_decoder.SetBuffer(const_cast<uint8_t*>(pbyFrame), dwDepictSize,
                        SerializeObject::CSerializeBinary::eModeDecode);
    m_pDepict->SerializeEntry(m_decoder);
    m_decoder.Reset();
  }
  const MediaBlock stBlock{pbyFrame + dwDepictSize, dwLength - dwDepictSize};
  pAction->ReceiveMediaStream(m_pDepict, &stBlock, this);
}

int CMediaSessionClassic::OnRaw(const uint8_t* pbyBytes, uint32_t dwLength) {
  IMediaSessionReceiveActionClassic* pAction = m_pAction.load();
  if (pAction == nullptr) return 1;
  const MediaBlock stBlock{pbyBytes, dwLength};
  return pAction->ReceiveMediaStream(nullptr, &stBlock, this);
}

int CMediaSessionClassic::ReceiveDisconnect() {
  IMediaSessionReceiveActionClassic* pAction = m_pAction.load();
  if (pAction == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  return pAction->SessionDisconnect(this);
}

}  // namespace NWCommunicationEngine
