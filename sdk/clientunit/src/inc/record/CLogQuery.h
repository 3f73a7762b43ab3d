#pragma once

// One open query of a client on the device's log: the device's QueryIndex and the request.
//
// Results: 0; 1 wrong state or a time text of 15 characters or more; 19 a create or next call
// without answer; 20 a non-zero CmdReply of a create, or any failure of the release (a release
// without answer too); 2 the device stayed busy through 40 re-sends; any other CmdReply of a next
// request as it is. Caller's thread; one thread per object.

#include <cstdint>

#include "ClientApiTypes.h"
#include "ICommandSession.h"

namespace NWLogQuery {

class CLogQuery {
 public:
  static constexpr uint32_t kMaxBusyResends = 40;

  void Reset() { *this = CLogQuery(); }
  void Prepare(uint32_t dwIndex, uint32_t dwUserHandle,
               NWCommunicationEngine::ICommandSession* pSession);
  void SetPara(const LogQueryPara& stPara) { m_stPara = stPara; }

  int LogQueryConnect();
  int GetLogQueryNext(LogQueryEntry* pEntry);
  int LogQueryDisconnect();

  bool IsConnected() const { return m_dwConnected != 0; }
  uint32_t GetUserHandle() const { return m_dwUserHandle; }
  uint32_t GetIndex() const { return m_dwIndex; }

 private:
  uint32_t m_dwConnected = 0;
  uint32_t m_dwUserHandle = 0xFFFFFFFF;
  uint32_t m_dwIndex = 0xFFFFFFFF;
  uint32_t m_dwQueryIndex = 0;
  NWCommunicationEngine::ICommandSession* m_pSession = nullptr;
  LogQueryPara m_stPara{};
};

}  // namespace NWLogQuery
