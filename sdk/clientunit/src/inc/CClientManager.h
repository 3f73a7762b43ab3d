#pragma once

// The 512 clients of the library's own protocol, held for the life of the library, and a slot
// state per client (free or in use). The user handle of a client is its slot: a login takes the
// lowest free slot (Create) and a logout frees it (Destroy (hUser)). The slot table has its own
// lock, held for each table operation only.

#include <cstdint>
#include <memory>
#include <mutex>

#include "CClient.h"

namespace ApplicationLayer {

class CClientManager {
 public:
  static constexpr uint32_t kClientCount = 512;
  enum eSlotState { eSlotFree = 1, eSlotUsed = 2 };

  CClientManager();
  virtual ~CClientManager();
  CClientManager(const CClientManager&) = delete;
  CClientManager& operator=(const CClientManager&) = delete;

  // 0; a second initialisation logs "Warning" and goes on.
  int Initialize();
  // Frees the slot (the client is not stopped). 0; 1 (logged) when not initialised or beyond the
  // table.
  int Destroy(uint32_t hUser);
  // Stops every client in use and frees its slot; not initialised afterwards. 0; 1 (logged) when
  // not initialised.
  int Destroy();
  // The lowest free slot becomes in use. 0 with its handle; 1 (logged) when not initialised or
  // full.
  int Create(uint32_t& hUser);
  int GetClientNumber(uint32_t& dwCount);
  // 0 with the client of a slot in use; 1 (the handle logged) beyond the table, not initialised
  // or free.
  int Client(uint32_t hUser, CClient*& pClient);
  // The logout of a client in use: the logout exchange (when its connection runs), the stop and
  // the slot freed, each failure only logged ("Logout failed\n", "Client Stop failed\n",
  // "ClientManager Destroy failed\n"), so the handle is freed whatever the device answers. Not
  // on the client's own connection thread.
  void Logout(uint32_t hUser, CClient& cClient);
  // CCommandClient::CancelCalls on the command connection of every client (in use or not), and
  // CMediaClientManager::CancelStarts on its media clients.
  void CancelCalls(bool bCancel);
  CClientManager* GetObject() { return this; }

 private:
  std::mutex m_lock;
  bool m_bInitialized = false;
  std::unique_ptr<CClient[]> m_pClients;
  int m_aiSlotState[kClientCount];
};

}  // namespace ApplicationLayer
