#pragma once

// The process-wide P2P manager: it owns the library's client (through VexoClient). instance()
// creates it on first use under one WinMutex made at program start: the client is created with
// the client table, the library's version and build date and the PC's local address are printed,
// and the local address is handed to the library. destroy() releases the client and the manager.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "VexoClient.h"

namespace Orvane {

class VexoClientMgr {
 public:
  static VexoClientMgr* instance();
  static void destroy();
  // The access code that setLocalIP passes before its address (a setting; 0 by default).
  static void setAccessCode(uint32_t dwAccessCode) { s_dwAccessCode.store(dwAccessCode); }
  static uint32_t accessCode() { return s_dwAccessCode.load(); }
  // The PC's first IPv4 address of an interface that is up and not the loopback (getifaddrs), as
  // dotted text; empty when there is none.
  static std::string LocalAddress();

  VexoClient* client() { return m_pClient.get(); }

 private:
  VexoClientMgr();

  static std::atomic<uint32_t> s_dwAccessCode;
  std::unique_ptr<VexoClient> m_pClient;
};

}  // namespace Orvane
