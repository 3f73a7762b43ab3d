/*
 * Searches recording history on a device, with a plain and a multi-type variant that share one
 * implementation. The Connect and Next templates differ only in the request packet they send;
 * reply packets, query index and release are common to both. A query is prepared, connected,
 * stepped through one result at a time and then disconnected, with m_dwConnected guarding that
 * order.
 */
#include "CHistoryQuery.h"

#include "CPacketHistoryQueryCreate.h"
#include "CPacketHistoryQueryCreateMutiType.h"
#include "CPacketHistoryQueryCreateReply.h"
#include "CPacketHistoryQueryNext.h"
#include "CPacketHistoryQueryNextMutiType.h"
#include "CPacketHistoryQueryNextReply.h"
#include "CPacketHistoryQueryRelease.h"
#include "CPacketHistoryQueryReleaseReply.h"
#include "CQueryBusyRetry.h"
#include "QueryTimeText.h"
#include "SdkLog.h"

namespace NWHistoryQuery {

using ApplicationLayer::CopyBoundedText;
using ApplicationLayer::CopyTimeText;
using ApplicationLayer::CQueryBusyRetry;
using ApplicationLayer::TimeTextFits;

// Assigns a freshly constructed object over this one without sending a release, so an open query
// has to be disconnected first or its index is lost.
void CHistoryQuery::Reset() { *this = CHistoryQuery(); }

void CHistoryQuery::Prepare(uint32_t dwIndex, uint32_t dwUserHandle,
                            NWCommunicationEngine::ICommandSession* pSession) {
  m_dwIndex = dwIndex;
  m_dwUserHandle = dwUserHandle;
  m_pSession = pSession;
}

// TCreate can be any packet with the time, channel, disk group and record type fields used below.
// Results are 1 for a local refusal, 19 for a failed exchange and 20 for a nonzero reply code.
template <typename TCreate>
int CHistoryQuery::Connect(const HistoryQueryPara& stPara) {
  if (m_dwConnected != 0 || m_pSession == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (!TimeTextFits(stPara.m_szStartTime) || !TimeTextFits(stPara.m_szStopTime)) {
    SDK_LOG_FAILED();
    return 1;
  }
  TCreate request;
  CopyTimeText(request.m_acStartTime, stPara.m_szStartTime);
  CopyTimeText(request.m_acStopTime, stPara.m_szStopTime);
  request.m_dwChannel = stPara.m_dwChannel;
  request.m_dwDiskGroup = stPara.m_dwDiskGroup;
  request.m_dwRecordType = stPara.m_dwRecordType;
  CPacketHistoryQueryCreateReply reply;
  if (m_pSession->Call(&request, &reply) != 0) {
    SDK_LOG_FAILED();
    return 19;
  }
  if (reply.m_dwCmdReply != 0) {
    SDK_LOG_FAILED();
    return 20;
  }
  // Stored only after the reply is accepted, so a failed connect leaves the object unconnected and
  // free to try again.
  m_dwQueryIndex = reply.m_dwQueryIndex;
  m_dwConnected = 1;
  return 0;
}

int CHistoryQuery::HistoryQueryConnect() { return Connect<CPacketHistoryQueryCreate>(m_stPara); }

int CHistoryQuery::HistoryQueryConnectMultiType() {
  return Connect<CPacketHistoryQueryCreateMutiType>(m_stMultiTypePara);
}

int CHistoryQuery::HistoryQueryDisconnect() {
  if (m_dwConnected == 0 || m_pSession == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  // Cleared before the release is sent, so the object counts as disconnected whatever the outcome.
  // If the exchange fails with 19, a second call returns 1 and sends nothing.
  m_dwConnected = 0;
  CPacketHistoryQueryRelease request;
  request.m_dwQueryIndex = m_dwQueryIndex;
  CPacketHistoryQueryReleaseReply reply;
  if (m_pSession->Call(&request, &reply) != 0) {
    SDK_LOG_FAILED();
    return 19;
  }
  if (reply.m_dwCmdReply != 0) {
    SDK_LOG_FAILED();
    return 20;
  }
  return 0;
}

template <typename TNext>
int CHistoryQuery::Next(HistoryQueryResult* pResult) {
  if (pResult == nullptr || m_dwConnected == 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  TNext request;
  request.m_dwQueryIndex = m_dwQueryIndex;
  CPacketHistoryQueryNextReply reply;
  // A nonzero result from the retry helper is returned as it is, before the reply is looked at.
  if (int iResult = CQueryBusyRetry::Call(m_pSession, request, reply, kMaxBusyResends)) {
    SDK_LOG_FAILED();
    return iResult;
  }
  // Fields are copied only for a zero reply code; otherwise the caller gets that code and pResult
  // keeps its old contents.
  if (reply.m_dwCmdReply != 0) return static_cast<int>(reply.m_dwCmdReply);
  pResult->m_dwChannel = reply.m_dwChannel;
  pResult->m_dwRecordType = reply.m_dwRecordType;
  CopyBoundedText(pResult->m_szStartTime, reply.m_acStartTime);
  CopyBoundedText(pResult->m_szStopTime, reply.m_acStopTime);
  pResult->m_dwDataSize = reply.m_dwDataSize;
  return 0;
}

int CHistoryQuery::GetHistoryQueryNext(HistoryQueryResult* pResult) {
  return Next<CPacketHistoryQueryNext>(pResult);
}

// m_dwConnected does not record which variant opened the query, so matching this call with
// HistoryQueryConnectMultiType is up to the caller.
int CHistoryQuery::GetHistoryQueryNextMultiType(HistoryQueryResult* pResult) {
  return Next<CPacketHistoryQueryNextMutiType>(pResult);
}

}  // namespace NWHistoryQuery
