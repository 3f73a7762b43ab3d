#pragma once

// The 512 classic clients, held for the life of the library, and a slot state per client (1 free,
// 2 in use). A login takes the lowest free slot (Create), a logout or a failed login frees it
// (Destroy(index)); the user handle is the slot index + 512. The slot table has its own mutex,
// held for each table operation only: a client found by a look-up is used without it.

#include <cstdint>
#include <memory>
#include <mutex>

#include "CClientClassic.h"
#include "IClientManagerClassic.h"

namespace ApplicationLayer {

class CClientManagerClassic : public IClientManagerClassic {
 public:
  enum eSlotState { eSlotFree = 1, eSlotUsed = 2 };

  CClientManagerClassic();
  ~CClientManagerClassic() override;
  CClientManagerClassic(const CClientManagerClassic&) = delete;
  CClientManagerClassic& operator=(const CClientManagerClassic&) = delete;

  // 0; a second call logs "Warning" and goes on.
  int Initialize();
  // Frees one slot (the client is not stopped here). 0; 1 when not initialised or beyond 511.
  int Destroy(uint32_t dwIndex);
  // Stops every client in use (without a logout exchange) and frees its slot; not initialised
  // afterwards. 0; 1 when not initialised.
  int DestroyAll();
  // CCommandClientClassic::CancelCalls on the command connection of every client (in use or
  // not), and CMediaClientManagerClassic::CancelStarts on its media clients: the library's stop
  // uses it while the recoveries come back.
  void CancelCalls(bool bCancel);
  // The lowest free slot becomes in use; the client itself is not reset. 0; 1 (logged) when
  // none is free or not initialised.
  int Create(uint32_t& dwIndex);
  int GetClientNumber(uint32_t& dwCount);
  // 0 with the client of a slot in use; 1 for an index above 511 (logged with the index), a free
  // slot (logged) or an uninitialised table.
  int Client(uint32_t dwIndex, CClientClassic*& pClient);
  // IClientManagerClassic.
  int Client(uint32_t dwIndex, IClientClassic*& pClient) override;
  IClientManagerClassic* GetObject() override { return this; }

 private:
  bool m_bInitialized = false;
  std::mutex m_lock;
  std::unique_ptr<CClientClassic[]> m_pClients;
  int m_aiSlotState[kClientCount];
};

}  // namespace ApplicationLayer
