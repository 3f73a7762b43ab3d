#pragma once

// One open record file query of a client: the device's QueryIndex and the request.
//
// Results: 0; 1 wrong state, missing result record or a time text of 15 characters or more; 19
// a call without answer; 20 a non-zero CmdReply of a create or release; 2 the device stayed not
// ready through 50 re-sends; any other CmdReply of a next request as it is (the result record is
// then left alone). Caller's thread; one thread per object.

#include <cstdint>

#include "ClientApiTypes.h"
#include "ICommandSession.h"

namespace NWFileQuery {

class CFileQuery {
 public:
  static constexpr uint32_t kMaxBusyResends = 50;

  void Reset() { *this = CFileQuery(); }
  void Prepare(uint32_t dwIndex, uint32_t dwUserHandle,
               NWCommunicationEngine::ICommandSession* pSession);
  void SetPara(const FileQueryPara& stPara) { m_stPara = stPara; }

  int FileQueryConnect();
  int GetFileQueryNext(FileQueryResult* pResult);
  int FileQueryDisconnect();

  bool IsOpen() const { return m_bOpen; }
  uint32_t GetUserHandle() const { return m_dwUserHandle; }
  uint32_t GetIndex() const { return m_dwIndex; }

 private:
  bool m_bOpen = false;
  uint32_t m_dwUserHandle = 0xFFFFFFFF;
  uint32_t m_dwIndex = 0xFFFFFFFF;
  uint32_t m_dwQueryIndex = 0;
  NWCommunicationEngine::ICommandSession* m_pSession = nullptr;
  FileQueryPara m_stPara{};
};

}  // namespace NWFileQuery
