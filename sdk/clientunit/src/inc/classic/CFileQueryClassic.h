#pragma once

// The classic record-file query: a raw media connection (type id 7), the create request (channel,
// record type with type 5 sent as 0, start and end through TimeTo, link id), and pages of 272-byte
// records (name[256], type at 256, a word at 260, start at 264, end at 268, seconds as UTC) taken
// one by one by GetNext, filtered by the query's file type.

#include <cstdint>

#include "CClassicQueryBase.h"
#include "ClientApiTypes.h"

namespace NWFileQuery {

class CFileQueryClassic : public ApplicationLayer::CClassicQueryBase {
 public:
  static constexpr uint32_t kRecordSize = 272;
  static constexpr uint32_t kMediaTypeID = 7;
  static constexpr uint32_t kWaitMs = 5000;

  CFileQueryClassic();

  // 0; 3 without a client; 4 a time text TimeTo refuses (nothing is sent); 8 no media client; 1
  // no server information; 17 no media connection, no answer or a refusal.
  int Connect(ApplicationLayer::CClientClassic* pClient, const FileQueryPara* pPara);
  // The next record of the query's file type: 0 with it; 2 nothing yet; 3 no more; 1 otherwise.
  // A page is waited for at most kWaitMs, or dwWaitMs when that is shorter.
  int GetNext(Record& vecRecord, uint32_t dwWaitMs = kWaitMs);
  // 0; 3 without a client; 17 when the release fails or is refused.
  int Disconnect(ApplicationLayer::CClientClassic* pClient);
  const FileQueryPara& GetQuery() const { return m_stQuery; }

  // Whether a record type passes the query's file type: 0 and 1 every type up to 9, 2 type 1, 3
  // type 2, 5 types 1 and 2; any other query type passes nothing.
  static bool CheckFileType(uint32_t dwQueryType, uint32_t dwRecordType);

 private:
  FileQueryPara m_stQuery{};
};

}  // namespace NWFileQuery
