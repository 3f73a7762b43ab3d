#pragma once

// One open record query of a client: the device's QueryIndex and the request it was opened with
// (the single-type and the multi-type copy). The device keeps the cursor; each next request of
// the same QueryIndex returns the following segment.
//
// Results: 0; 1 wrong state (already connected, not connected, null result) or a time text of 15
// characters or more; 19 a call without answer; 20 a non-zero CmdReply of a create or release;
// 2 the device stayed busy through 75 re-sends; any other CmdReply of a next request as it is.
// Runs on the caller's thread; one thread at a time per object.

#include <cstdint>

#include "ClientApiTypes.h"
#include "ICommandSession.h"

namespace NWHistoryQuery {

class CHistoryQuery {
 public:
  static constexpr uint32_t kMaxBusyResends = 75;

  void Reset();
  void Prepare(uint32_t dwIndex, uint32_t dwUserHandle,
               NWCommunicationEngine::ICommandSession* pSession);
  void SetPara(const HistoryQueryPara& stPara) { m_stPara = stPara; }
  void SetMultiTypePara(const HistoryQueryPara& stPara) { m_stMultiTypePara = stPara; }

  int HistoryQueryConnect();
  int HistoryQueryConnectMultiType();
  int HistoryQueryDisconnect();
  int GetHistoryQueryNext(HistoryQueryResult* pResult);
  int GetHistoryQueryNextMultiType(HistoryQueryResult* pResult);

  bool IsConnected() const { return m_dwConnected != 0; }
  uint32_t GetIndex() const { return m_dwIndex; }
  uint32_t GetUserHandle() const { return m_dwUserHandle; }
  uint32_t GetQueryIndex() const { return m_dwQueryIndex; }

 private:
  template <typename TCreate>
  int Connect(const HistoryQueryPara& stPara);
  template <typename TNext>
  int Next(HistoryQueryResult* pResult);

  uint32_t m_dwConnected = 0;
  uint32_t m_dwUserHandle = 0xFFFFFFFF;
  uint32_t m_dwIndex = 0xFFFFFFFF;
  uint32_t m_dwQueryIndex = 0;
  NWCommunicationEngine::ICommandSession* m_pSession = nullptr;
  HistoryQueryPara m_stPara{};
  HistoryQueryPara m_stMultiTypePara{};
};

}  // namespace NWHistoryQuery
