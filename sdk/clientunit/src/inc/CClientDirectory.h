#pragma once

// The library's answer to the command connection's processes: its clients by user handle and
// its forced-logout callback (see IClientDirectory). Registered while the client manager runs.

#include "CClientManager.h"
#include "CDeleteUserForce.h"
#include "IClientDirectory.h"

namespace ApplicationLayer {

class CClientDirectory : public IClientDirectory {
 public:
  CClientDirectory(CClientManager& cManager, CDeleteUserForce& cDeleteUserForce)
      : m_cManager(cManager), m_cDeleteUserForce(cDeleteUserForce) {}

  int Client(uint32_t hUser, IClient*& pClient) override;
  void GetDeleteUserForce(DeleteUserForceCallBack& pfnCallBack, void*& pUser) override;

 private:
  CClientManager& m_cManager;
  CDeleteUserForce& m_cDeleteUserForce;
};

}  // namespace ApplicationLayer
