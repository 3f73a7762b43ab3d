#pragma once

// The live streams of one client: 32 CRealStream slots, each free or in use. A table of the
// client (ClientServiceList.h): when the client stops for good (not for a reconnection) every
// stream in use is disconnected with its destroy request and its slot freed. The lock guards
// the slot states only; no stream operation runs under it.

#include <cstdint>
#include <mutex>

#include "CRealStream.h"
#include "IClientServiceTable.h"

namespace ApplicationLayer {

class CRealStreamManager : public IClientServiceTable {
 public:
  static constexpr uint32_t kStreamCount = 32;
  enum eSlotState : int32_t { eSlotFree = 1, eSlotUsed = 2 };

  CRealStreamManager();
  ~CRealStreamManager() override = default;

  // IClientServiceTable.
  int Initialize(CClient& cClient) override;
  int StopTable(bool bKeepStreams) override;
  int UnInitialize() override { return 0; }

  // Disconnects every stream in use (with its destroy request) and frees its slot. 0.
  int Destroy(CClient* pClient);
  // The lowest free slot. 0; 1 (logged) when all are in use.
  int CreateStream(uint32_t& dwIndex);
  // 0; 1 (logged) beyond the table or for a free slot.
  int DestroyStream(uint32_t dwIndex);
  bool IsFree(uint32_t dwIndex);
  // 0 with the stream of a slot in use; 1 for a free slot or beyond the table.
  int GetStream(uint32_t dwIndex, CRealStream*& pStream);
  uint32_t UsedCount();

 private:
  std::mutex m_lock;
  CClient* m_pClient = nullptr;
  int32_t m_aiState[kStreamCount];
  CRealStream m_acStream[kStreamCount];
};

}  // namespace ApplicationLayer
