/*
 * Searches the recordings of another device through the connected one: the create request carries
 * that device's login together with the search terms. A successful create stores the query index,
 * which the next and release requests then send, and m_dwConnected guards their order. Because
 * m_stPara holds a password, it is wiped on Reset and on destruction.
 */
#include "CTransmitHistoryStreamQuery.h"

#include <openssl/crypto.h>

#include <cstring>

#include "CPacketTransmitHistoryStreamQueryCreate.h"
#include "CPacketTransmitHistoryStreamQueryCreateReply.h"
#include "CPacketTransmitHistoryStreamQueryNext.h"
#include "CPacketTransmitHistoryStreamQueryNextReply.h"
#include "CPacketTransmitHistoryStreamQueryRelease.h"
#include "CPacketTransmitHistoryStreamQueryReleaseReply.h"
#include "CQueryBusyRetry.h"
#include "QueryTimeText.h"
#include "SdkLog.h"

namespace NWTransmitHistoryStreamQuery {

using ApplicationLayer::CopyBoundedText;
using ApplicationLayer::CopyTimeText;
using ApplicationLayer::CQueryBusyRetry;
using ApplicationLayer::TimeTextFits;

namespace {

// A text of the caller's login record that must fit its own field with its terminator.
template <std::size_t N>
bool CopyLoginText(char (&acTarget)[N], const char (&acSource)[N]) {
  // strnlen gives N when no terminator lies within the field. With N = 16, a text of 15 characters
  // passes and one of 16 is refused rather than cut, since a shortened name or password would be a
  // different login.
  if (::strnlen(acSource, N) >= N) return false;
  CopyTimeText(acTarget, acSource);
  return true;
}

}  // namespace

CTransmitHistoryStreamQuery::~CTransmitHistoryStreamQuery() {
  // OPENSSL_cleanse is used because a plain memset just before the object's end may be optimized
  // away.
  OPENSSL_cleanse(&m_stPara, sizeof m_stPara);
}

void CTransmitHistoryStreamQuery::Reset() {
  m_dwConnected = 0;
  // All bits set marks the user handle and the index as unassigned; 0 could be a real one.
  m_dwUserHandle = 0xFFFFFFFF;
  m_dwIndex = 0xFFFFFFFF;
  m_dwQueryIndex = 0;
  m_pSession = nullptr;
  // The copy holds another device's password.
  OPENSSL_cleanse(&m_stPara, sizeof m_stPara);
}

void CTransmitHistoryStreamQuery::Prepare(uint32_t dwIndex, uint32_t dwUserHandle,
                                          NWCommunicationEngine::ICommandSession* pSession) {
  m_dwIndex = dwIndex;
  m_dwUserHandle = dwUserHandle;
  m_pSession = pSession;
}

// Returns 1 for a local refusal, 19 for a failed call and 20 for a nonzero verdict, like the log
// query. Once the login is being copied there is no early return, so that every outcome passes the
// wipe at the end.
int CTransmitHistoryStreamQuery::TransmitHistoryStreamQueryConnect() {
  if (m_dwConnected != 0 || m_pSession == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (!TimeTextFits(m_stPara.m_szBeginTime) || !TimeTextFits(m_stPara.m_szEndTime)) {
    SDK_LOG_FAILED();
    return 1;
  }
  CPacketTransmitHistoryStreamQueryCreate request;
  CPacketTransmitHistoryStreamQueryFactor& factor = request.m_cFactor;
  NWRemoteCommand::CPacketUserLoginPara& login = factor.m_cUserLoginPara;
  login.m_dwCommandPort = m_stPara.m_dwCommandPort;
  // The && chain stops at the first text that does not fit. The outcome is only acted on further
  // down, and a request with a partly filled login is never sent.
  const bool bFits = CopyLoginText(login.m_szServerIP, m_stPara.m_szServerIP) &&
                     CopyLoginText(login.m_szUName, m_stPara.m_szUserName) &&
                     CopyLoginText(login.m_szUPass, m_stPara.m_szPassword);
  std::memcpy(login.m_abyReserved, m_stPara.m_abyUnused1, sizeof login.m_abyReserved);
  factor.m_dwDevProtocolType = m_stPara.m_dwDevProtocolType;
  CPacketHistoryStreamMultiTypeQueryFactor& search = factor.m_cQueryFactor;
  search.m_dwChannel = m_stPara.m_dwChannel;
  search.m_dwDiskGroup = m_stPara.m_dwDiskGroup;
  search.m_dwStreamType = m_stPara.m_dwStreamType;
  CopyTimeText(search.m_acBeginTime, m_stPara.m_szBeginTime);
  CopyTimeText(search.m_acEndTime, m_stPara.m_szEndTime);
  int iResult = 0;
  if (!bFits) {
    SDK_LOG_FAILED();
    iResult = 1;
  } else {
    CPacketTransmitHistoryStreamQueryCreateReply reply;
    if (m_pSession->Call(&request, &reply) != 0) {
      SDK_LOG_FAILED();
      iResult = 19;
    } else if (reply.m_dwCmdReply != 0) {
      SDK_LOG_FAILED();
      iResult = 20;
    } else {
      m_dwQueryIndex = reply.m_dwQueryIndex;
      // Set together with the query index, so a connected object holds an index the device gave
      // out.
      m_dwConnected = 1;
    }
  }
  // The request carried the password: it leaves no copy on the stack.
  OPENSSL_cleanse(login.m_szUPass, sizeof login.m_szUPass);
  return iResult;
}

int CTransmitHistoryStreamQuery::TransmitHistoryStreamQueryDisconnect() {
  if (m_dwConnected == 0 || m_pSession == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  CPacketTransmitHistoryStreamQueryRelease request;
  request.m_dwQueryIndex = m_dwQueryIndex;
  CPacketTransmitHistoryStreamQueryReleaseReply reply;
  if (m_pSession->Call(&request, &reply) != 0) {
    SDK_LOG_FAILED();
    // Still connected here: the device may not have seen the release, so the caller can try again.
    // Once an answer arrives the query counts as closed, even if the verdict is nonzero and 20 is
    // returned.
    return 19;
  }
  m_dwConnected = 0;
  if (reply.m_dwCmdReply != 0) {
    SDK_LOG_FAILED();
    return 20;
  }
  return 0;
}

int CTransmitHistoryStreamQuery::GetTransmitHistoryStreamQueryNext(HistoryQueryResult* pResult) {
  if (pResult == nullptr || m_dwConnected == 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  CPacketTransmitHistoryStreamQueryNext request;
  request.m_dwQueryIndex = m_dwQueryIndex;
  CPacketTransmitHistoryStreamQueryNextReply reply;
  if (int iResult = CQueryBusyRetry::Call(m_pSession, request, reply, kMaxBusyResends)) {
    SDK_LOG_FAILED();
    return iResult;
  }
  // A nonzero verdict is passed on as it came, and pResult keeps its old contents.
  if (reply.m_dwCmdReply != 0) return static_cast<int>(reply.m_dwCmdReply);
  const CPacketHistoryStreamMultiTypeQueryResult& found = reply.m_cResult;
  pResult->m_dwChannel = found.m_dwChannel;
  pResult->m_dwRecordType = found.m_dwStreamType;
  CopyBoundedText(pResult->m_szStartTime, found.m_acBeginTime);
  CopyBoundedText(pResult->m_szStopTime, found.m_acEndTime);
  pResult->m_dwDataSize = found.m_dwStreamSize;
  return 0;
}

}  // namespace NWTransmitHistoryStreamQuery
