/*
 * Sends a local file to the device block by block, the next block going out only when the last one
 * is acknowledged. Connect opens the file, the media connection and the device's side of the
 * transfer, and Start sends the first block. After that an acknowledgement advances the block
 * number, reports progress and calls Start again, until Start finds the file used up and reports
 * the finish. m_lockFile guards the open file and the remaining byte count, and it is released
 * before the callback runs.
 */
#include "CFileUploadClassic.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "CClientClassic.h"
#include "CFileUploadCreateRequest.h"
#include "CMediaClientClassic.h"
#include "CMediaPacketFileUploadClassicDepict.h"
#include "SdkLog.h"
#include "TClassicEmptyPacket.h"
#include "TClassicResultPacket.h"

namespace NWFileUpload {

CFileUploadClassic::CFileUploadClassic() = default;

CFileUploadClassic::~CFileUploadClassic() { CloseFile(); }

void CFileUploadClassic::SetCallBack(FileUploadCallBack pfnCallBack, void* pUser) {
  std::printf("cb = %d\n", pfnCallBack != nullptr ? 1 : 0);
  // A null callback changes nothing: one already set stays in force until the next Connect clears
  // it.
  if (pfnCallBack == nullptr) return;
  // Stored before the callback, so that a thread that sees the new callback also finds its user
  // pointer.
  m_pUser.store(pUser);
  m_pfnCallBack.store(pfnCallBack);
}

void CFileUploadClassic::CloseFile() {
  std::lock_guard<std::mutex> guard(m_lockFile);
  if (m_pFile != nullptr) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
  }
}

// Must be called without m_lockFile, which is taken here and is not recursive.
void CFileUploadClassic::Report(uint32_t dwStatus) {
  FileUploadCallBack pfnCallBack = m_pfnCallBack.load();
  if (pfnCallBack == nullptr) return;
  FileUploadStatus stStatus{};
  {
    std::lock_guard<std::mutex> guard(m_lockFile);
    // The remainder drops when a block is read, so after a failed send this count includes the
    // block that did not go out.
    stStatus.m_dwBytesSent = m_dwFileSize - m_dwRemaining;
  }
  stStatus.m_dwStatus = dwStatus;
  pfnCallBack(static_cast<int32_t>(m_hHandle.load()), stStatus, m_pUser.load());
}

int CFileUploadClassic::Connect(ApplicationLayer::CClientClassic* pClient,
                                const FileUploadPara* pPara) {
  // As a download: no status reaches the callback of the object's previous user.
  m_pfnCallBack.store(nullptr);
  m_pUser.store(nullptr);
  if (pClient == nullptr || pPara == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  // strnlen stops at kNameSize, so reaching it means that the field has no terminator. An empty
  // local path passes here and fails in fopen below.
  if (strnlen(pPara->m_szRemoteFileName, kNameSize) >= kNameSize ||
      strnlen(pPara->m_szLocalPath, kNameSize) >= kNameSize) {
    SDK_LOG_FAILED();
    return 1;
  }
  {
    std::lock_guard<std::mutex> guard(m_lockFile);
    if (m_pFile != nullptr) std::fclose(m_pFile);
    m_pFile = std::fopen(pPara->m_szLocalPath, "rb");
    struct stat stInfo {};
    // The size is kept and sent as 32 bits, so a file of more than 4294967295 bytes is refused
    // instead of being announced too small.
    if (m_pFile == nullptr || fstat(fileno(m_pFile), &stInfo) != 0 ||
        stInfo.st_size > static_cast<off_t>(UINT32_MAX)) {
      SDK_LOG_FAILED();
      if (m_pFile != nullptr) std::fclose(m_pFile);
      m_pFile = nullptr;
      return 1;
    }
    m_dwFileSize = static_cast<uint32_t>(stInfo.st_size);
    m_dwRemaining = m_dwFileSize;
    m_bEndRead = false;
  }
  m_bFinished.store(false);
  m_wBlockNumber.store(0);
  m_dwAcknowledged.store(0);
  // Only the low 16 bits are kept: 0x10002 becomes 2.
  m_wKind.store(static_cast<uint16_t>(pPara->m_dwFileUse & 0xFFFF));
  m_cAcks.Reset(m_wKind.load());
  uint32_t dwLinkID = 0;
  if (int iOpen = m_cMedia.Open(*pClient, kMediaTypeID, this, false, dwLinkID)) {
    SDK_LOG_FAILED();
    CloseFile();
    return iOpen;
  }
  CmdPacket::CFileUploadCreateRequest request;
  request.m_dwFileSize = m_dwFileSize;
  request.m_wKind = m_wKind.load();
  request.m_dwLinkID = dwLinkID;
  CmdPacket::CFileUploadCreateReply reply;
  const int iCall = pClient->GetCommandClient().Call(&request, &reply);
  if (iCall != 0 || reply.m_byResult == 0) {
    if (iCall != 0)
      SDK_LOG_FAILED();
    else
      SDK_LOG_NUMBER(0);
    // A refusal undoes the connection and the open file, so nothing is left over for a later
    // Connect.
    m_cMedia.Close();
    CloseFile();
    return 17;
  }
  return 0;
}

int CFileUploadClassic::Start() {
  NWCommunicationEngine::CMediaClientClassic* pMedia = m_cMedia.Media();
  auto pBlock = std::make_unique<CMediaPacketFileUploadClassicDepict>();
  uint32_t dwRead = 0;
  bool bLast = false;
  {
    std::lock_guard<std::mutex> guard(m_lockFile);
    // Both conditions are needed, since only a short read sets m_bEndRead. A file of exactly two
    // blocks has nothing remaining after the second, but that read was full; one more block with
    // no bytes is sent, and its acknowledgement leads here. An empty file likewise sends one empty
    // block.
    if (m_dwRemaining == 0 && m_bEndRead) {
      // Every block, up to the one whose read found the end of the file, is acknowledged.
      m_bFinished.store(true);
      if (m_pFile != nullptr) std::fclose(m_pFile);
      m_pFile = nullptr;
    } else {
      // StopNotice or Disconnect has closed the file: a late acknowledgement must not read on.
      if (m_pFile == nullptr) return 1;
      uint8_t abyData[CMediaPacketFileUploadClassicDepict::kBlockSize];
      dwRead = static_cast<uint32_t>(std::fread(abyData, 1, sizeof abyData, m_pFile));
      // No bytes while some remain means that the file has shrunk since Connect measured it.
      // UINT32_MAX can mark the failure because a read returns one block at most.
      if (std::ferror(m_pFile) != 0 || (dwRead == 0 && m_dwRemaining > 0)) {
        dwRead = UINT32_MAX;
      } else {
        // A file that has grown may yield more than remains; stopping at zero keeps the unsigned
        // count from wrapping.
        m_dwRemaining -= dwRead < m_dwRemaining ? dwRead : m_dwRemaining;
        bLast = m_dwRemaining == 0;
        pBlock->SetBlock(m_wKind.load(), m_wBlockNumber.load(), bLast, abyData, dwRead);
        m_bEndRead = dwRead < sizeof abyData;
      }
    }
  }
  // Handled after the lock is released, because Report takes it again.
  if (m_bFinished.load()) {
    Report(eStatusFinished);
    return 0;
  }
  if (dwRead == UINT32_MAX) {
    SDK_LOG_FAILED();
    Report(eStatusUnreadable);
    return 1;
  }
  if (pMedia == nullptr || pMedia->Send(pBlock.get(), nullptr, false) != 0) {
    SDK_LOG_FAILED();
    Report(eStatusSendFailed);
    return 1;
  }
  return 0;
}

uint32_t CFileUploadClassic::ProcessAcknowledgements(const uint8_t* pbyData, uint32_t dwLength) {
  return m_cAcks.Process(pbyData, dwLength, [this] {
    m_dwAcknowledged.fetch_add(1);
    // The number runs through 15 bits: 32767 is followed by 0.
    m_wBlockNumber.store(static_cast<uint16_t>((m_wBlockNumber.load() + 1) & 0x7FFF));
    Report(eStatusProgress);
    // Checked after the report, since the callback may have stopped the upload.
    if (!m_bFinished.load()) Start();
  });
}

int CFileUploadClassic::ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase*,
                                           const NWCommunicationEngine::MediaBlock* pBlock,
                                           NWCommunicationEngine::CMediaSessionClassic*) {
  if (pBlock != nullptr && pBlock->m_pbyData != nullptr)
    ProcessAcknowledgements(pBlock->m_pbyData, pBlock->m_dwLength);
  return 0;
}

int CFileUploadClassic::SessionDisconnect(NWCommunicationEngine::CMediaSessionClassic*) {
  // A connection closed by this object, or after the finish, is expected and not reported.
  if (m_cMedia.IsClosing() || m_bFinished.load()) return 0;
  // A lost connection ends the upload: the caller is told at once.
  SDK_LOG_FAILED();
  Report(eStatusSendFailed);
  return 0;
}

int CFileUploadClassic::StopNotice() {
  CloseFile();
  m_bFinished.store(true);
  Report(eStatusStopped);
  return 0;
}

int CFileUploadClassic::Disconnect(ApplicationLayer::CClientClassic* pClient) {
  if (pClient == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  CmdPacket::CFileUploadReleaseRequest request;
  // The outcome is ignored: the local side is taken down whether or not the device hears of it.
  pClient->GetCommandClient().Request(&request, 0);
  // Set before the connection closes, so that SessionDisconnect stays silent.
  m_bFinished.store(true);
  CloseFile();
  m_cMedia.Close();
  return 0;
}

}  // namespace NWFileUpload
