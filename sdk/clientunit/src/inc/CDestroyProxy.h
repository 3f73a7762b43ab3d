#pragma once

// The destroyer's handlers, one member and one row of Entries() each, in the order the
// destroyer registers them.

#include <cstdint>
#include <vector>

#include "CClientLogoutDestroy.h"
#include "CDeleteUserForceDestroy.h"
#include "CHistoryStreamClassicDestroy.h"
#include "CHistoryStreamDestroy.h"
#include "IDestroy.h"

namespace ApplicationLayer {

class CDestroyProxy {
 public:
  struct tagEntry {
    uint32_t dwType;
    IDestroy* pHandler;
  };

  std::vector<tagEntry> Entries() {
    return {
        {tagDestroyParameter::eTypeDeleteUserForce, &m_cDeleteUserForceDestroy},
        {tagDestroyParameter::eTypeClientLogout, &m_cClientLogoutDestroy},
        {tagDestroyParameter::eTypeHistoryStream, &m_cHistoryStreamDestroy},
        {tagDestroyParameter::eTypeHistoryStreamClassic, &m_cHistoryStreamClassicDestroy},
    };
  }

 private:
  CDeleteUserForceDestroy m_cDeleteUserForceDestroy;
  CClientLogoutDestroy m_cClientLogoutDestroy;
  CHistoryStreamDestroy m_cHistoryStreamDestroy;
  CHistoryStreamClassicDestroy m_cHistoryStreamClassicDestroy;
};

}  // namespace ApplicationLayer
