/*
 * Joins one client media socket to one session in the transfer store. Start hands the SDK session
 * its transport and receiver, gives the store two callbacks into this object, and only then lets
 * the socket deliver. Incoming descriptors become store items in ReceiveMediaStream, and items
 * pushed by the store leave through Send in the descriptor class that fits the transfer's kind.
 * The store's callbacks hold this object's address, so they are detached when the connection is
 * lost and again on destruction.
 */
#include "CTransferMediaConnection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "CMediaPacketCommandDepict.h"
#include "CMediaPacketFileDownloadDepict.h"
#include "CMediaPacketFileUploadDepict.h"
#include "CMediaPacketLogoUploadDepict.h"
#include "CMediaPacketStreamTransferDepict.h"
#include "CMediaPacketTimedDepict.h"
#include "CMediaPacketTransparentChannelDepict.h"
#include "CMediaPacketVoiceStreamDepict.h"
#include "CTransferSessionTCP.h"

namespace DeviceSim {

CTransferMediaConnection::CTransferMediaConnection(CTransferStore& cStore,
                                                   NWCommunicationEngine::CMediaPacketProxy& cProxy,
                                                   uint32_t dwFlag, uint32_t dwKind)
    : m_cStore(cStore), m_dwFlag(dwFlag), m_dwKind(dwKind), m_cSession(&cProxy) {}

// Detaching comes before stopping, so that the store is told to drop its callbacks while the
// session they send through is still running.
CTransferMediaConnection::~CTransferMediaConnection() {
  m_cStore.DetachMedia(m_dwFlag);
  m_cSession.Stop();
}

int CTransferMediaConnection::Start(int hSocket) {
  auto pTransfer = std::make_unique<System::CTransferSessionTCP>();
  // Ownership moves into the session below; the raw pointer is kept because the transport still
  // has to be started afterwards.
  System::CTransferSessionTCP* pTcp = pTransfer.get();
  m_hSocket.store(hSocket);
  // The session takes the transfer session before the socket starts delivering, so the first
  // item finds its receiver.
  if (m_cSession.Start(std::move(pTransfer)) != 0 ||
      m_cSession.SetReceiveAction(m_dwKind, this) != 0) {
    ::close(hSocket);
    // With -1 back in place a later Close does nothing, instead of shutting down a descriptor
    // number the system may have given to something else.
    m_hSocket.store(-1);
    return 1;
  }
  // Attached before the transport starts, since the first item can arrive as soon as it does.
  if (!m_cStore.AttachMedia(
          m_dwFlag, [this](const CTransferStore::tagItem& stItem) { return Send(stItem); },
          [this] { Close(); })) {
    ::close(hSocket);
    m_hSocket.store(-1);
    return 1;
  }
  if (pTcp->Start(&m_cSession, hSocket) != 0) {
    // Undoes the attach above, or the store would keep callbacks into a connection that never ran.
    m_cStore.DetachMedia(m_dwFlag);
    m_hSocket.store(-1);
    return 1;
  }
  // Only now can a push reach the client; a test that waits for the open pushes no sooner.
  m_cStore.MediaStarted(m_dwFlag);
  return 0;
}

// Uses shutdown and not close, so the descriptor number stays reserved while the connection's
// thread may still be using it.
void CTransferMediaConnection::Close() {
  const int hSocket = m_hSocket.load();
  if (hSocket >= 0) ::shutdown(hSocket, SHUT_RDWR);
}

int CTransferMediaConnection::Send(const CTransferStore::tagItem& stItem) {
  // The block only points into stItem, so the item must stay unchanged until the session's Send
  // returns.
  const MediaDataBlock stBlock{stItem.vecData.data(), static_cast<uint32_t>(stItem.vecData.size())};
  const MediaDataBlock* pBlock = stItem.vecData.empty() ? nullptr : &stBlock;
  // Takes the base class, so one body fills all four command descriptors; the item's third word is
  // not sent for these kinds.
  auto fnCommand = [&](NWCommunicationEngine::CMediaPacketCommandDepict& cDepict) {
    cDepict.m_dwCommand = stItem.dwFirstWord;
    cDepict.m_dwValue = stItem.dwSecondWord;
    return m_cSession.Send(&cDepict, pBlock);
  };
  auto fnTimed = [&](NWRealStream::CMediaPacketTimedDepict& cDepict) {
    cDepict.m_dwDescriptorA = stItem.dwFirstWord;
    cDepict.m_dwDescriptorB = stItem.dwSecondWord;
    cDepict.m_dwDescriptorC = stItem.dwThirdWord;
    return m_cSession.Send(&cDepict, pBlock);
  };
  switch (m_dwKind) {
    case CTransferStore::eKindUpload: {
      NWFileUpload::CMediaPacketFileUploadDepict cDepict;
      return fnCommand(cDepict);
    }
    case CTransferStore::eKindDownload: {
      NWFileDownload::CMediaPacketFileDownloadDepict cDepict;
      return fnCommand(cDepict);
    }
    case CTransferStore::eKindTransparent: {
      NWTransparentChannel::CMediaPacketTransparentChannelDepict cDepict;
      return fnCommand(cDepict);
    }
    case CTransferStore::eKindLogo: {
      NWLogoUpload::CMediaPacketLogoUploadDepict cDepict;
      return fnCommand(cDepict);
    }
    case CTransferStore::eKindVoice: {
      NWRealStream::CMediaPacketVoiceStreamDepict cDepict;
      return fnTimed(cDepict);
    }
    case CTransferStore::eKindStreamTransfer: {
      NWRealStream::CMediaPacketStreamTransferDepict cDepict;
      return fnTimed(cDepict);
    }
    default:
      return 1;
  }
}

int CTransferMediaConnection::ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                                                 const MediaDataBlock* pBlock,
                                                 NWCommunicationEngine::IMediaSession*) {
  CTransferStore::tagItem stItem;
  if (auto* pCommand = dynamic_cast<NWCommunicationEngine::CMediaPacketCommandDepict*>(pDepict)) {
    stItem.dwFirstWord = pCommand->m_dwCommand;
    stItem.dwSecondWord = pCommand->m_dwValue;
  } else if (auto* pTimed = dynamic_cast<NWRealStream::CMediaPacketTimedDepict*>(pDepict)) {
    stItem.dwFirstWord = pTimed->m_dwDescriptorA;
    stItem.dwSecondWord = pTimed->m_dwDescriptorB;
    stItem.dwThirdWord = pTimed->m_dwDescriptorC;
    // The day of the week sits at index 2, ahead of the day at index 3, so a reader of awFrameTime
    // must not take index 2 for the date.
    const KestoSystemTime stTime = pTimed->m_cFrameTime.ToSystemTime();
    const uint16_t awTime[8] = {stTime.m_wYear,   stTime.m_wMonth,       stTime.m_wDayOfWeek,
                                stTime.m_wDay,    stTime.m_wHour,        stTime.m_wMinute,
                                stTime.m_wSecond, stTime.m_wMilliseconds};
    for (int i = 0; i < 8; ++i) stItem.awFrameTime[i] = awTime[i];
  } else {
    return 1;
  }
  // A descriptor without payload still reaches the store, as an item with empty vecData.
  if (pBlock != nullptr && pBlock->m_pbyData != nullptr)
    stItem.vecData.assign(pBlock->m_pbyData, pBlock->m_pbyData + pBlock->m_dwLength);
  m_cStore.MediaItem(m_dwFlag, stItem);
  return 0;
}

// Only detaches: this runs on the connection's own thread, where the object must not be destroyed.
int CTransferMediaConnection::SessionDisconnect(NWCommunicationEngine::IMediaSession*) {
  m_cStore.DetachMedia(m_dwFlag);
  return 0;
}

}  // namespace DeviceSim
