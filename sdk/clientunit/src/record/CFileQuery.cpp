/*
 * Runs a file search on a device as a create, next, release exchange over a command session.
 * Prepare supplies the session, FileQueryConnect opens the query from m_stPara, GetFileQueryNext
 * fetches one entry per call, and FileQueryDisconnect releases it. The query index from the create
 * reply ties the later requests to the same search, and m_bOpen guards the order of calls.
 */
#include "CFileQuery.h"

#include "CPacketFileQueryCreate.h"
#include "CPacketFileQueryCreateReply.h"
#include "CPacketFileQueryNext.h"
#include "CPacketFileQueryNextReply.h"
#include "CPacketFileQueryRelease.h"
#include "CPacketFileQueryReleaseReply.h"
#include "CQueryBusyRetry.h"
#include "QueryTimeText.h"
#include "SdkLog.h"

namespace NWFileQuery {

using ApplicationLayer::CopyBoundedText;
using ApplicationLayer::CopyTimeText;
using ApplicationLayer::CQueryBusyRetry;
using ApplicationLayer::TimeTextFits;

void CFileQuery::Prepare(uint32_t dwIndex, uint32_t dwUserHandle,
                         NWCommunicationEngine::ICommandSession* pSession) {
  m_dwIndex = dwIndex;
  m_dwUserHandle = dwUserHandle;
  m_pSession = pSession;
}

// Returns 1 when refused locally before anything is sent, 19 when the exchange fails and 20 when
// the reply carries a nonzero code.
int CFileQuery::FileQueryConnect() {
  if (m_bOpen || m_pSession == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (!TimeTextFits(m_stPara.m_szStartTime) || !TimeTextFits(m_stPara.m_szStopTime)) {
    SDK_LOG_FAILED();
    return 1;
  }
  CPacketFileQueryCreate request;
  CopyTimeText(request.m_acStartTime, m_stPara.m_szStartTime);
  CopyTimeText(request.m_acStopTime, m_stPara.m_szStopTime);
  request.m_dwChannel = m_stPara.m_dwChannel;
  request.m_dwFileType = m_stPara.m_dwFileType;
  CPacketFileQueryCreateReply reply;
  if (m_pSession->Call(&request, &reply) != 0) {
    SDK_LOG_FAILED();
    return 19;
  }
  if (reply.m_dwCmdReply != 0) {
    SDK_LOG_FAILED();
    return 20;
  }
  m_dwQueryIndex = reply.m_dwQueryIndex;
  m_bOpen = true;
  return 0;
}

int CFileQuery::GetFileQueryNext(FileQueryResult* pResult) {
  if (pResult == nullptr || !m_bOpen) {
    SDK_LOG_FAILED();
    return 1;
  }
  CPacketFileQueryNext request;
  request.m_dwQueryIndex = m_dwQueryIndex;
  CPacketFileQueryNextReply reply;
  if (int iResult = CQueryBusyRetry::Call(m_pSession, request, reply, kMaxBusyResends)) {
    SDK_LOG_FAILED();
    return iResult;
  }
  // The reply's own code goes back to the caller unlogged, and pResult is left untouched.
  if (reply.m_dwCmdReply != 0) return static_cast<int>(reply.m_dwCmdReply);
  pResult->m_dwChannel = reply.m_dwChannel;
  pResult->m_dwLock = reply.m_dwLock;
  pResult->m_dwDataSize = reply.m_dwDataSize;
  pResult->m_dwFileType = reply.m_dwFileType;
  CopyBoundedText(pResult->m_szCreateTime, reply.m_acCreateTime);
  CopyBoundedText(pResult->m_szFileName, reply.m_acFileName);
  return 0;
}

int CFileQuery::FileQueryDisconnect() {
  if (!m_bOpen || m_pSession == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  CPacketFileQueryRelease request;
  request.m_dwQueryIndex = m_dwQueryIndex;
  CPacketFileQueryReleaseReply reply;
  if (m_pSession->Call(&request, &reply) != 0) {
    SDK_LOG_FAILED();
    return 19;
  }
  // Cleared only once a reply has arrived: after a 19 the query still counts as open and the
  // release can be tried again, whereas after a 20 it is closed.
  m_bOpen = false;
  if (reply.m_dwCmdReply != 0) {
    SDK_LOG_FAILED();
    return 20;
  }
  return 0;
}

}  // namespace NWFileQuery
