#include "CLogQueryClassic.h"

#include "CClientClassic.h"
#include "CLogQueryCreatRequest.h"
#include "CMediaPacketLogQueryClassicDepict.h"
#include "ClassicTime.h"
#include "SdkLog.h"
#include "TClassicResultPacket.h"

namespace NWLogQuery {

CLogQueryClassic::CLogQueryClassic()
    : CClassicQueryBase(kRecordSize, CMediaPacketLogQueryClassicDepict::kRequestCodeLogQuery,
                        kWaitMs, 2) {}

void CLogQueryClassic::MapKind(uint32_t dwKind, uint32_t dwCode, uint8_t& byMajor,
                               uint8_t& byMinor) {
  struct tagRow {
    uint32_t dwCode;
    uint8_t byMinor;
  };
  static constexpr tagRow kKind1[] = {{1, 4}, {2, 1}, {3, 26}, {4, 27}, {5, 28}, {6, 7}};
  static constexpr tagRow kKind6[] = {{501, 1}, {502, 2}, {503, 3}, {504, 4}, {505, 5}, {506, 6}};
  static constexpr tagRow kKind5[] = {{401, 4}, {402, 3}, {403, 6}};
  auto find = [dwCode](const auto& aRows) -> uint8_t {
    for (const tagRow& stRow : aRows) {
      if (stRow.dwCode == dwCode) return stRow.byMinor;
    }
    return 0;
  };
  switch (dwKind) {
    case 1:
      byMajor = 1;
      byMinor = find(kKind1);
      return;
    case 6:
      byMajor = 2;
      byMinor = find(kKind6);
      return;
    case 5:
      byMajor = 3;
      byMinor = find(kKind5);
      return;
    default:
      byMajor = 0;
      byMinor = 0;
      return;
  }
}

int CLogQueryClassic::Connect(ApplicationLayer::CClientClassic* pClient,
                              const LogQueryPara* pPara) {
  if (pPara == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  CmdPacket::CLogQueryCreatRequest request;
  uint32_t dwLinkID = 0;
  if (int iResult = Open(pClient, pPara->m_szStartTime, pPara->m_szStopTime, kMediaTypeID,
                         request.m_dwStartTime, request.m_dwEndTime, dwLinkID))
    return iResult;
  request.m_byKind = pPara->m_dwQueryMode >= 1 && pPara->m_dwQueryMode <= 3
                         ? static_cast<uint8_t>(pPara->m_dwQueryMode)
                         : 3;
  request.m_byByte1 = static_cast<uint8_t>(pPara->m_dwChannel & 0xFF);
  MapKind(pPara->m_dwMajorType, pPara->m_dwMinorType, request.m_byMajorType, request.m_byMinorType);
  request.m_dwLinkID = dwLinkID;
  CmdPacket::CLogQueryCreatReply reply;
  if (int iCall = pClient->GetCommandClient().Call(&request, &reply)) {
    SDK_LOG_NUMBER(iCall);
    Close();
    return 17;
  }
  if (reply.m_byResult == 0) {
    SDK_LOG_NUMBER(0);
    Close();
    return 17;
  }
  return 0;
}

int CLogQueryClassic::Disconnect(ApplicationLayer::CClientClassic* pClient) {
  if (pClient == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  Close();
  return 0;
}

}  // namespace NWLogQuery
