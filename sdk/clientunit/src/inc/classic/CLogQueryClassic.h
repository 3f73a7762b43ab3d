#pragma once

// The classic device-log query: a raw media connection (type id 4), the create request (the
// query's first word when it is 1 to 3, else 3; the byte at 12; the major and minor types mapped
// from the caller's kind and sub-type code; start and end through TimeTo; link id), and pages of
// 52-byte entries taken one by one by GetNext.

#include <cstdint>

#include "CClassicQueryBase.h"
#include "ClientApiTypes.h"

namespace NWLogQuery {

class CLogQueryClassic : public ApplicationLayer::CClassicQueryBase {
 public:
  static constexpr uint32_t kRecordSize = 52;
  static constexpr uint32_t kMediaTypeID = 4;
  static constexpr uint32_t kWaitMs = 1000;

  CLogQueryClassic();

  // 0; 3 without a client; 4 a time text TimeTo refuses (nothing is sent); 8 no media client; 1
  // no server information; 17 every other failure.
  int Connect(ApplicationLayer::CClientClassic* pClient, const LogQueryPara* pPara);
  // 0 one entry; 2 nothing yet or an error; 3 no more; 1 no media connection.
  int GetNext(Record& vecRecord) { return CPagedQueryClassic::GetNext(vecRecord, nullptr); }
  // 0; 3 without a client. No release request exists.
  int Disconnect(ApplicationLayer::CClientClassic* pClient);

  // The request's major and minor type of a query kind and sub-type code.
  static void MapKind(uint32_t dwKind, uint32_t dwCode, uint8_t& byMajor, uint8_t& byMinor);

};

}  // namespace NWLogQuery
