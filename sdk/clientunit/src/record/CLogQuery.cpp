/*
 * Runs one log search on a device over a command session: create, then fetch entries one at a
 * time, then release. Prepare supplies the session and LogQueryConnect reads the search terms from
 * m_stPara, so both must be set before it. The query index from the create reply ties the later
 * requests to that search, and m_dwConnected guards the order of calls.
 */
#include "CLogQuery.h"

#include "CPacketLogQueryCreate.h"
#include "CPacketLogQueryCreateReply.h"
#include "CPacketLogQueryNext.h"
#include "CPacketLogQueryNextReply.h"
#include "CPacketLogQueryRelease.h"
#include "CPacketLogQueryReleaseReply.h"
#include "CQueryBusyRetry.h"
#include "QueryTimeText.h"
#include "SdkLog.h"

namespace NWLogQuery {

using ApplicationLayer::CopyBoundedText;
using ApplicationLayer::CopyTimeText;
using ApplicationLayer::CQueryBusyRetry;
using ApplicationLayer::TimeTextFits;

void CLogQuery::Prepare(uint32_t dwIndex, uint32_t dwUserHandle,
                        NWCommunicationEngine::ICommandSession* pSession) {
  m_dwIndex = dwIndex;
  m_dwUserHandle = dwUserHandle;
  m_pSession = pSession;
}

// Returns 1 when refused locally, 19 when the call fails and 20 when the device answers with a
// nonzero verdict. The object counts as connected only after all three checks, so a failed attempt
// can be repeated.
int CLogQuery::LogQueryConnect() {
  if (m_dwConnected != 0 || m_pSession == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (!TimeTextFits(m_stPara.m_szStartTime) || !TimeTextFits(m_stPara.m_szStopTime)) {
    SDK_LOG_FAILED();
    return 1;
  }
  CPacketLogQueryCreate request;
  request.m_dwQueryMode = m_stPara.m_dwQueryMode;
  request.m_dwMajorType = m_stPara.m_dwMajorType;
  request.m_dwMinorType = m_stPara.m_dwMinorType;
  request.m_dwChannel = m_stPara.m_dwChannel;
  CopyTimeText(request.m_acStartTime, m_stPara.m_szStartTime);
  CopyTimeText(request.m_acStopTime, m_stPara.m_szStopTime);
  CPacketLogQueryCreateReply reply;
  if (m_pSession->Call(&request, &reply) != 0) {
    SDK_LOG_FAILED();
    return 19;
  }
  if (reply.m_dwCmdReply != 0) {
    SDK_LOG_FAILED();
    return 20;
  }
  m_dwQueryIndex = reply.m_dwQueryIndex;
  m_dwConnected = 1;
  return 0;
}

int CLogQuery::GetLogQueryNext(LogQueryEntry* pEntry) {
  if (pEntry == nullptr || m_dwConnected == 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  CPacketLogQueryNext request;
  request.m_dwQueryIndex = m_dwQueryIndex;
  CPacketLogQueryNextReply reply;
  // A nonzero result leaves through here before the reply is read, so pEntry stays untouched.
  if (int iResult = CQueryBusyRetry::Call(m_pSession, request, reply, kMaxBusyResends)) {
    SDK_LOG_FAILED();
    return iResult;
  }
  // The device's nonzero verdict goes to the caller unchanged, not folded into 20 as in
  // LogQueryConnect.
  if (reply.m_dwCmdReply != 0) return static_cast<int>(reply.m_dwCmdReply);
  pEntry->m_dwMajorType = reply.m_dwMajorType;
  pEntry->m_dwMinorType = reply.m_dwMinorType;
  pEntry->m_dwDetailInfo = reply.m_dwDetailInfo;
  CopyBoundedText(pEntry->m_szUserName, reply.m_acUserName);
  CopyBoundedText(pEntry->m_szUserIP, reply.m_acUserIP);
  CopyBoundedText(pEntry->m_szLogTime, reply.m_acLogTime);
  return 0;
}

int CLogQuery::LogQueryDisconnect() {
  if (m_dwConnected == 0 || m_pSession == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  CPacketLogQueryRelease request;
  request.m_dwQueryIndex = m_dwQueryIndex;
  // A release without answer keeps the reply's initial verdict, which is not 0.
  CPacketLogQueryReleaseReply reply;
  if (m_pSession->Call(&request, &reply) != 0) SDK_LOG_FAILED();
  // Cleared even when the call failed, so a second disconnect returns 1.
  m_dwConnected = 0;
  return reply.m_dwCmdReply != 0 ? 20 : 0;
}

}  // namespace NWLogQuery
