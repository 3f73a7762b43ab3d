/*
 * Asks the device for the recorded files of a time range and hands the matching records out one at
 * a time. Connect opens the media connection first, because the link number it yields has to
 * travel in the create request. GetNext then draws records through the base class and drops those
 * whose type does not fit the query stored by Connect, so it needs a successful Connect before it.
 */
#include "CFileQueryClassic.h"

#include "CClientClassic.h"
#include "CFileQueryCreatRequest.h"
#include "CMediaPacketLogQueryClassicDepict.h"
#include "ClassicTime.h"
#include "SdkLog.h"
#include "TClassicEmptyPacket.h"
#include "TClassicResultPacket.h"

namespace NWFileQuery {

namespace {

constexpr uint32_t kSentAsAllTypes = 5;
constexpr uint32_t kTypeWordOffset = 256;

uint32_t RecordType(const ApplicationLayer::CPagedQueryClassic::Record& vecRecord) {
  // Built byte by byte, lowest first, so the host's byte order does not matter: 01 02 00 00 gives
  // 0x0201. The record must hold at least 260 bytes.
  const uint8_t* pby = vecRecord.data() + kTypeWordOffset;
  return static_cast<uint32_t>(pby[0]) | (static_cast<uint32_t>(pby[1]) << 8) |
         (static_cast<uint32_t>(pby[2]) << 16) | (static_cast<uint32_t>(pby[3]) << 24);
}

}  // namespace

CFileQueryClassic::CFileQueryClassic()
    : CClassicQueryBase(kRecordSize,
                        NWLogQuery::CMediaPacketLogQueryClassicDepict::kRequestCodeFileQuery,
                        kWaitMs, 1) {}

bool CFileQueryClassic::CheckFileType(uint32_t dwQueryType, uint32_t dwRecordType) {
  switch (dwQueryType) {
    case 0:
    case 1:
      return dwRecordType <= 9;
    case 2:
      return dwRecordType == 1;
    case 3:
      return dwRecordType == 2;
    case 5:
      // Type 5 is sent to the device as 0, so this check is what narrows the answer to types 1 and
      // 2.
      return dwRecordType == 1 || dwRecordType == 2;
    default:
      SDK_LOG_FAILED();
      return false;
  }
}

int CFileQueryClassic::Connect(ApplicationLayer::CClientClassic* pClient,
                               const FileQueryPara* pPara) {
  if (pPara == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  CmdPacket::CFileQueryCreatRequest request;
  uint32_t dwLinkID = 0;
  if (int iResult = Open(pClient, pPara->m_szStartTime, pPara->m_szStopTime, kMediaTypeID,
                         request.m_dwStartTime, request.m_dwEndTime, dwLinkID))
    return iResult;
  // GetNext filters by the caller's own type, not by the value that is sent.
  m_stQuery = *pPara;
  request.m_dwChannel = pPara->m_dwChannel;
  request.m_dwRecordType = pPara->m_dwFileType == kSentAsAllTypes ? 0 : pPara->m_dwFileType;
  request.m_dwLinkID = dwLinkID;
  CmdPacket::CFileQueryCreatReply reply;
  if (pClient->GetCommandClient().Call(&request, &reply) != 0 || reply.m_byResult == 0) {
    SDK_LOG_FAILED();
    Disconnect(pClient);
    return 17;
  }
  return 0;
}

int CFileQueryClassic::GetNext(Record& vecRecord, uint32_t dwWaitMs) {
  const uint32_t dwQueryType = m_stQuery.m_dwFileType;
  return CPagedQueryClassic::GetNext(
      vecRecord,
      [dwQueryType](const Record& vecCandidate) {
        return CheckFileType(dwQueryType, RecordType(vecCandidate));
      },
      dwWaitMs);
}

int CFileQueryClassic::Disconnect(ApplicationLayer::CClientClassic* pClient) {
  if (pClient == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  // Closed before the release is requested, so the local side is down even when the device refuses
  // and 17 is returned.
  Close();
  CmdPacket::CFileQueryReleseRequest request;
  CmdPacket::CFileQueryReleseReply reply;
  if (pClient->GetCommandClient().Call(&request, &reply) != 0) {
    SDK_LOG_FAILED();
    return 17;
  }
  if (reply.m_byResult == 0) {
    SDK_LOG_NUMBER(0);
    return 17;
  }
  return 0;
}

}  // namespace NWFileQuery
