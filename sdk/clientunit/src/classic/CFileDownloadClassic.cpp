#include "CFileDownloadClassic.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CClientClassic.h"
#include "CFileDownloadCreateReply.h"
#include "CFileDownloadCreateRequest.h"
#include "CFileDownloadReleaseReply.h"
#include "CMediaClientClassic.h"
#include "CMediaPacketFileDownloadClassicDepict.h"
#include "CMediaSessionClassic.h"
#include "SdkLog.h"
#include "TClassicByteRequest.h"

namespace NWFileDownload {

void CFileDownloadClassic::SetCallBack(FileDownloadCallBack pfnCallBack, void* pUser) {
  std::printf("cb = %d\n", pfnCallBack != nullptr ? 1 : 0);
  if (pfnCallBack == nullptr) return;
  m_pUser.store(pUser);
  m_pfnCallBack.store(pfnCallBack);
}

int CFileDownloadClassic::Connect(ApplicationLayer::CClientClassic* pClient,
                                  const FileDownloadPara* pPara) {
  // The object serves one connection after another, and its caller sets the callback only once
  // the connection stands: until then nothing is reported, least of all to the callback of the
  // object's previous user, whose data may be gone (a loss while the device refuses is one).
  m_pfnCallBack.store(nullptr);
  m_pUser.store(nullptr);
  if (pClient == nullptr || pPara == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  const std::size_t nameLength = strnlen(pPara->m_szRemoteFileName, kNameSize);
  const std::size_t pathLength = strnlen(pPara->m_szLocalPath, kNameSize);
  if (nameLength == 0 || nameLength >= kNameSize || pathLength == 0 || pathLength >= kNameSize) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_bComplete.store(false);
  m_bStopped.store(false);
  m_dwSequence.store(0);
  {
    // A download whose copy can never be written is no download: it fails before the device is
    // asked.
    std::lock_guard<std::mutex> guard(m_lockFile);
    if (m_cFile.create(pPara->m_szLocalPath, "wb") != 0) {
      SDK_LOG_FAILED();
      return 1;
    }
    m_bFileOpen = true;
    m_strPartialPath.assign(pPara->m_szLocalPath, pathLength);
  }
  uint32_t dwLinkID = 0;
  // The end of the file is a frame of no bytes: the connection hands such frames over.
  if (int iOpen = m_cMedia.Open(*pClient, kMediaTypeID, this, true, dwLinkID, true)) {
    SDK_LOG_FAILED();
    CloseFile(true);
    return iOpen;
  }
  CmdPacket::CFileDownloadCreateRequest request;
  std::memcpy(request.m_acFileName, pPara->m_szRemoteFileName, nameLength);
  request.m_dwLinkID = dwLinkID;
  CmdPacket::CFileDownloadCreateReply reply;
  const int iCall = pClient->GetCommandClient().Call(&request, &reply);
  if (iCall != 0 || reply.m_byResult == 0) {
    if (iCall != 0)
      SDK_LOG_FAILED();
    else
      SDK_LOG_NUMBER(0);
    m_cMedia.Close();
    CloseFile(true);
    return 17;
  }
  m_dwFileSize.store(reply.m_dwValue);
  m_byDownloadID.store(reply.m_byDownloadID);
  return 0;
}

int CFileDownloadClassic::SendRequest(NWCommunicationEngine::CMediaSessionClassic* pSession) {
  if (pSession == nullptr) return 1;
  CMediaPacketFileDownloadClassicDepict depict;
  depict.SetAcknowledgement(m_dwSequence.fetch_add(1));
  if (pSession->Send(&depict, nullptr, false) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CFileDownloadClassic::Start() {
  NWCommunicationEngine::CMediaClientClassic* pMedia = m_cMedia.Media();
  if (pMedia == nullptr || !pMedia->IsConnected()) {
    SDK_LOG_FAILED();
    return 1;
  }
  return SendRequest(pMedia->GetSession());
}

void CFileDownloadClassic::Report(const uint8_t* pbyData, int32_t nLength) {
  FileDownloadCallBack pfnCallBack = m_pfnCallBack.load();
  if (pfnCallBack != nullptr)
    pfnCallBack(static_cast<int32_t>(m_hHandle.load()), pbyData, nLength, m_pUser.load());
}

void CFileDownloadClassic::CloseFile(bool bDelete) {
  std::lock_guard<std::mutex> guard(m_lockFile);
  if (m_bFileOpen) {
    m_cFile.close();
    m_bFileOpen = false;
  }
  if (bDelete && !m_strPartialPath.empty()) {
    SdkLog("[Sarvo] %s %s %d Delete unfinished file %s.\n", SdkLogging::BaseName(__FILE__),
           "NWFileDownload::CFileDownloadClassic::CloseFile", __LINE__, m_strPartialPath.c_str());
    if (std::remove(m_strPartialPath.c_str()) != 0) SDK_LOG_SYSERR_CODE(errno);
  }
  m_strPartialPath.clear();
}

int CFileDownloadClassic::ReceiveMediaStream(
    NWCommunicationEngine::IMediaPacketBase*, const NWCommunicationEngine::MediaBlock* pBlock,
    NWCommunicationEngine::CMediaSessionClassic* pSession) {
  if (pBlock == nullptr || m_bStopped.load() || m_bComplete.load()) return 0;
  if (pBlock->m_dwLength == 0) {
    // The end of the file: the copy is complete and stays.
    CloseFile(false);
    m_bComplete.store(true);
    Report(pBlock->m_pbyData, 0);
    return 0;
  }
  bool bWritten = false;
  {
    std::lock_guard<std::mutex> guard(m_lockFile);
    bWritten =
        m_bFileOpen && m_cFile.write(pBlock->m_pbyData, pBlock->m_dwLength) == pBlock->m_dwLength;
  }
  if (!bWritten) {
    // A copy with a hole is no copy: the transfer stops and says so.
    SDK_LOG_FAILED();
    m_bStopped.store(true);
    CloseFile(true);
    Report(nullptr, -1);
    return 0;
  }
  SendRequest(pSession);
  Report(pBlock->m_pbyData, static_cast<int32_t>(pBlock->m_dwLength));
  return 0;
}

int CFileDownloadClassic::SessionDisconnect(NWCommunicationEngine::CMediaSessionClassic*) {
  if (m_cMedia.IsClosing() || m_bComplete.load() || m_bStopped.exchange(true)) return 0;
  // A lost connection is a failed download, not the end of the file.
  SDK_LOG_FAILED();
  CloseFile(true);
  Report(nullptr, -1);
  return 0;
}

int CFileDownloadClassic::Disconnect(ApplicationLayer::CClientClassic* pClient) {
  if (pClient == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  int iResult = 0;
  CmdPacket::CFileDownloadReleaseRequest request;
  request.m_byValue = m_byDownloadID.load();
  CmdPacket::CFileDownloadReleaseReply reply;
  if (int iCall = pClient->GetCommandClient().Call(&request, &reply)) {
    SDK_LOG_FAILED();
    iResult = iCall;
  } else if (reply.m_byResult != 0) {
    iResult = 20;
  }
  m_bStopped.store(true);
  const bool bComplete = m_bComplete.load();
  if (!bComplete) SdkLog("删除没有完成下载的文件\n");
  CloseFile(!bComplete);
  m_cMedia.Close();
  return iResult;
}

}  // namespace NWFileDownload
