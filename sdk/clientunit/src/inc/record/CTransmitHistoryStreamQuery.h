#pragma once

// One open transmit query of a client: a query of the recordings of another device that the
// queried device reaches for the caller, with that device's login in the request (the copy of
// the caller's 400-byte record, wiped when the object is reset; the password is never logged).
//
// Results: 0; 1 wrong state or a time text of 15 characters or more; 19 a call without answer;
// 20 a non-zero CmdReply of a create or release; 2 the device stayed busy through 40 re-sends;
// any other CmdReply of a next request as it is. Caller's thread; one thread per object.

#include <cstdint>

#include "ClientApiTypes.h"
#include "ICommandSession.h"

namespace NWTransmitHistoryStreamQuery {

class CTransmitHistoryStreamQuery {
 public:
  static constexpr uint32_t kMaxBusyResends = 40;

  CTransmitHistoryStreamQuery() = default;
  ~CTransmitHistoryStreamQuery();
  CTransmitHistoryStreamQuery(const CTransmitHistoryStreamQuery&) = delete;
  CTransmitHistoryStreamQuery& operator=(const CTransmitHistoryStreamQuery&) = delete;

  void Reset();
  void Prepare(uint32_t dwIndex, uint32_t dwUserHandle,
               NWCommunicationEngine::ICommandSession* pSession);
  void SetPara(const TransmitHistoryQueryPara& stPara) { m_stPara = stPara; }

  int TransmitHistoryStreamQueryConnect();
  int TransmitHistoryStreamQueryDisconnect();
  int GetTransmitHistoryStreamQueryNext(HistoryQueryResult* pResult);

  bool IsConnected() const { return m_dwConnected != 0; }
  uint32_t GetUserHandle() const { return m_dwUserHandle; }
  uint32_t GetIndex() const { return m_dwIndex; }

 private:
  uint32_t m_dwConnected = 0;
  uint32_t m_dwUserHandle = 0xFFFFFFFF;
  uint32_t m_dwIndex = 0xFFFFFFFF;
  uint32_t m_dwQueryIndex = 0;
  NWCommunicationEngine::ICommandSession* m_pSession = nullptr;
  TransmitHistoryQueryPara m_stPara{};
};

}  // namespace NWTransmitHistoryStreamQuery
