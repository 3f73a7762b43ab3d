/*
 * Keeps the single manager of the P2P client, made on the first instance() call and removed by
 * destroy(), both under g_managerMutex. Making it prints the library's version and build date and
 * tells the client which local IPv4 address to use.
 */
#include "VexoClientMgr.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "WinMutex.h"

namespace Orvane {

namespace {

// Made by a static initialiser at program start; guards the instance pointer.
WinMutex g_managerMutex;
VexoClientMgr* g_pInstance = nullptr;

constexpr const char* kPcVersion = "1.0.4";

}  // namespace

std::atomic<uint32_t> VexoClientMgr::s_dwAccessCode{0};

std::string VexoClientMgr::LocalAddress() {
  ifaddrs* pList = nullptr;
  if (getifaddrs(&pList) != 0) return {};
  std::string strAddress;
  // The loop ends at the first address that converts, so the order of the system's interface list
  // decides between several network cards.
  for (const ifaddrs* p = pList; p != nullptr && strAddress.empty(); p = p->ifa_next) {
    if (p->ifa_addr == nullptr || p->ifa_addr->sa_family != AF_INET) continue;
    if ((p->ifa_flags & IFF_UP) == 0 || (p->ifa_flags & IFF_LOOPBACK) != 0) continue;
    char acText[INET_ADDRSTRLEN] = {};
    const auto* pAddress = reinterpret_cast<const sockaddr_in*>(p->ifa_addr);
    if (inet_ntop(AF_INET, &pAddress->sin_addr, acText, sizeof acText) != nullptr) strAddress = acText;
  }
  // The list belongs to the caller of getifaddrs, and strAddress holds its own copy of the text by
  // now.
  freeifaddrs(pList);
  return strAddress;
}

VexoClientMgr::VexoClientMgr() : m_pClient(std::make_unique<VexoClient>()) {
  std::printf("VexoClientMgr, VexoCVersion: %s  ---  PC Version: %s \n", vexo_cclient_getVexoCVersion(),
              kPcVersion);
  std::printf("VexoClientMgr, Build Date: %s \n", vexo_cclient_getVexoBuildDate());
  // The dotted address fits the library's 16-byte field; without one the library's default stays.
  const std::string strAddress = LocalAddress();
  if (!strAddress.empty() && strAddress.size() < 16) {
    m_pClient->setLocalIP(accessCode(), strAddress);
    std::printf("VexoClientMgr, local_ip: %s \n", strAddress.c_str());
  }
  std::fflush(stdout);
}

VexoClientMgr* VexoClientMgr::instance() {
  std::lock_guard<WinMutex> guard(g_managerMutex);
  if (g_pInstance == nullptr) g_pInstance = new VexoClientMgr();
  return g_pInstance;
}

void VexoClientMgr::destroy() {
  // Pointers handed out by instance() are dead after this call, and a later instance() makes a new
  // manager.
  std::lock_guard<WinMutex> guard(g_managerMutex);
  if (g_pInstance == nullptr) return;
  g_pInstance->m_pClient->release();
  delete g_pInstance;
  g_pInstance = nullptr;
}

}  // namespace Orvane
