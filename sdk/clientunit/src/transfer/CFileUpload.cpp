#include "CFileUpload.h"

#include <sys/stat.h>

#include <cstring>

#include "CClient.h"
#include "ClientEdition.h"
#include "CPacketFileUploadCreate.h"
#include "CPacketFileUploadCreateReply.h"
#include "CPacketFileUploadRelease.h"
#include "CPacketFileUploadReleaseReply.h"
#include "CPacketFileUploadSetLinkIDReply.h"
#include "CPacketFileUploadSetLinkIDRequest.h"
#include "SdkLog.h"
#include "TransferTimeouts.h"

namespace NWFileUpload {

namespace {

std::size_t BoundedLength(const char* pszText, std::size_t size) {
  const void* pEnd = std::memchr(pszText, '\0', size);
  return pEnd != nullptr ? static_cast<std::size_t>(static_cast<const char*>(pEnd) - pszText)
                         : size;
}

}  // namespace

CFileUpload::~CFileUpload() {
  if (m_cLink.IsStarted() || m_bKeepAliveRunning) FileUploadDisconnect();
}

int CFileUpload::FileUploadConnect(ApplicationLayer::CClient& cClient,
                                   const FileUploadPara& stPara) {
  m_pClient = &cClient;
  const std::size_t remoteLength = BoundedLength(stPara.m_szRemoteFileName, kNameSize);
  const std::size_t localLength = BoundedLength(stPara.m_szLocalPath, kNameSize);
  if (remoteLength == 0 || localLength == 0 || remoteLength >= kNameSize ||
      localLength >= kNameSize) {
    SDK_LOG_FAILED();
    return 1;
  }
  struct stat stInfo {};
  if (::stat(stPara.m_szLocalPath, &stInfo) != 0 || !S_ISREG(stInfo.st_mode)) {
    SDK_LOG_FAILED();
    return 1;
  }
  // The announcement's size is 32 bits wide: a file of 4 GiB or more would be announced with a
  // wrong size and the device would take a cut copy for the whole file. Such files are refused.
  if (static_cast<uint64_t>(stInfo.st_size) > kLargestFileSize) {
    SdkLog("[Sarvik] %s %s %d File of 4 GiB or more.\n", SdkLogging::BaseName(__FILE__),
           "NWFileUpload::CFileUpload::FileUploadConnect", __LINE__);
    return 1;
  }
  if (m_cFile.create(stPara.m_szLocalPath, "rb") != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_bFileOpen = true;
  m_qwFileSize = static_cast<uint64_t>(stInfo.st_size);
  m_qwBytesRead = 0;
  m_dwBytesSent.store(0);
  int nResult = 0;
  if (m_cLink.Acquire(cClient) != 0) {
    nResult = 8;
  } else {
    CPacketFileUploadCreate request;
    std::memcpy(request.m_acFileName, stPara.m_szRemoteFileName, remoteLength);
    request.m_dwFileSize = static_cast<uint32_t>(m_qwFileSize);
    request.m_dwFileUse = stPara.m_dwFileUse;
    CPacketFileUploadCreateReply reply;
    if (cClient.Call(&request, &reply) != 0) {
      nResult = 19;
    } else if (reply.m_dwCmdReply != 0) {
      nResult = 20;
    } else {
      m_dwLinkID.store(reply.m_dwMediaFlag);
      if (m_cLink.Start(reply.m_dwMediaFlag, NWTransfer::CTransferLink::eDepictFileUpload, this) !=
          0) {
        nResult = 1;
      } else {
        m_dwKeepAliveMisses.store(0);
        if (m_cKeepAlive.Start(this, NWTransfer::FileKeepAlivePeriodMs()) != 0) {
          m_cLink.Stop();
          nResult = 1;
        } else {
          m_bKeepAliveRunning = true;
        }
      }
    }
    if (nResult != 0) m_cLink.Release();
  }
  if (nResult != 0) {
    SDK_LOG_FAILED();
    m_cFile.close();
    m_bFileOpen = false;
    return nResult;
  }
  m_bStartPending.store(true);
  return 0;
}

int CFileUpload::Start() {
  if (!m_bStartPending.exchange(false)) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_cLink.SendWords(kCommandStart, 0, nullptr, 0);
  return 0;
}

int CFileUpload::FileUploadDisconnect() {
  m_bStartPending.store(false);
  if (m_bKeepAliveRunning) {
    m_cKeepAlive.Stop();
    m_bKeepAliveRunning = false;
  }
  m_dwKeepAliveMisses.store(0);
  int nResult = 0;
  if (m_pClient != nullptr && m_cLink.IsStarted()) {
    CPacketFileUploadRelease request;
    request.m_dwMediaFlag = m_dwLinkID.load();
    CPacketFileUploadReleaseReply reply;
    if (m_pClient->Call(&request, &reply) != 0) {
      SDK_LOG_FAILED();
      nResult = 1;
    }
  }
  // The connection stops before the file closes: the select-loop thread reads from it.
  m_cLink.Stop();
  m_cLink.Release();
  m_dwLinkID.store(0);
  std::lock_guard<std::mutex> guard(m_lockFile);
  if (m_bFileOpen) {
    m_cFile.close();
    m_bFileOpen = false;
  }
  return nResult;
}

void CFileUpload::SetCallBack(FileUploadCallBack pfnCallBack, void* pUser) {
  m_pUser.store(pUser);
  m_pfnCallBack.store(pfnCallBack);
}

int CFileUpload::SetLinkID(uint32_t dwLinkID) {
  if (m_pClient == nullptr) return 3;
  CPacketFileUploadSetLinkIDRequest request;
  request.m_dwMediaSession = m_dwLinkID.load();
  request.m_dwLinkID = dwLinkID;
  CPacketFileUploadSetLinkIDReply reply;
  if (int nResult = m_pClient->Call(&request, &reply)) return nResult;
  return reply.m_dwResult != 0 ? 1 : 0;
}

void CFileUpload::Report(uint32_t dwStatus, uint32_t dwCommand, uint32_t dwLength) {
  FileUploadCallBack pfnCallBack = m_pfnCallBack.load();
  if (pfnCallBack == nullptr) return;
  FileUploadStatus stStatus{m_dwBytesSent.load(), dwStatus, dwCommand, dwLength, 0};
  pfnCallBack(static_cast<int32_t>(m_hStream.load()), stStatus, m_pUser.load());
}

int CFileUpload::SendNextBlock() {
  std::unique_lock<std::mutex> lock(m_lockFile);
  if (!m_bFileOpen) return 0;
  // The end is where the announced size ends; a file that shrank meanwhile ends in a failed
  // read instead.
  if (m_qwBytesRead >= m_qwFileSize) {
    m_cLink.SendWords(kCommandEnd, 0, nullptr, 0);
    m_cFile.close();
    m_bFileOpen = false;
    return 0;
  }
  unsigned char abyBlock[kBlockSize];
  const uint64_t qwRest = m_qwFileSize - m_qwBytesRead;
  const uint32_t dwWanted = qwRest < kBlockSize ? static_cast<uint32_t>(qwRest) : kBlockSize;
  const uint32_t dwRead = m_cFile.read(abyBlock, dwWanted);
  if (dwRead == 0) {
    lock.unlock();
    SDK_LOG_FAILED();
    Report(eStatusReadFailed, kCommandData, 0);
    return 1;
  }
  m_qwBytesRead += dwRead;
  const int nSent = m_cLink.SendWords(kCommandData, dwRead, abyBlock, dwRead);
  lock.unlock();
  if (nSent != 0) {
    SDK_LOG_FAILED();
    Report(eStatusSendFailed, kCommandData, dwRead);
    return 0;
  }
  m_dwBytesSent.fetch_add(dwRead);
  Report(eStatusBlockSent, kCommandData, dwRead);
  return 0;
}

int CFileUpload::ReceiveTransferItem(uint32_t dwCommand, uint32_t, const MediaDataBlock&) {
  switch (dwCommand) {
    case kCommandNextBlock:
      return SendNextBlock();
    case kCommandKeepAlive:
      m_dwKeepAliveMisses.store(0);
      return 0;
    case 4:
      Report(eStatusDeviceVerdict4, 0, 0);
      return 0;
    case 5:
      Report(eStatusDeviceVerdict5, 0, 0);
      return 0;
    case 7:
      Report(eStatusDeviceVerdict7, 0, 0);
      return 0;
    case 8:
      Report(eStatusDeviceVerdict8, 0, 0);
      return 0;
    case 9:
      Report(eStatusDeviceVerdict9, 0, 0);
      return 0;
    default:
      return 0;
  }
}

int CFileUpload::RunTask() {
  const uint32_t dwMisses = m_dwKeepAliveMisses.fetch_add(1) + 1;
  const bool bHasCallBack = m_pfnCallBack.load() != nullptr;
  if (m_cLink.IsStarted() && bHasCallBack &&
      m_cLink.SendWords(kCommandKeepAlive, 0, nullptr, 0) != 0)
    Report(eStatusSendFailed, kCommandKeepAlive, 0);
  if (dwMisses >= ApplicationLayer::ClientEdition().m_dwUploadStatusTick && bHasCallBack)
    Report(eStatusSendFailed, kCommandKeepAlive, 0);
  return 0;
}

}  // namespace NWFileUpload
