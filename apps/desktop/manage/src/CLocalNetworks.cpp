#include "CLocalNetworks.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace Orvane {

std::vector<LocalNetwork> CLocalNetworks::ReadSystem() {
  std::vector<LocalNetwork> vecNetworks;
  ifaddrs* pList = nullptr;
  if (getifaddrs(&pList) != 0) return vecNetworks;
  for (const ifaddrs* pEntry = pList; pEntry != nullptr; pEntry = pEntry->ifa_next) {
    if (pEntry->ifa_addr == nullptr || pEntry->ifa_netmask == nullptr ||
        pEntry->ifa_addr->sa_family != AF_INET) {
      continue;
    }
    LocalNetwork stNetwork;
    stNetwork.dwAddress = reinterpret_cast<const sockaddr_in*>(pEntry->ifa_addr)->sin_addr.s_addr;
    stNetwork.dwMask = reinterpret_cast<const sockaddr_in*>(pEntry->ifa_netmask)->sin_addr.s_addr;
    stNetwork.dwNetwork = stNetwork.dwAddress & stNetwork.dwMask;
    vecNetworks.push_back(stNetwork);
  }
  freeifaddrs(pList);
  return vecNetworks;
}

LocalNetwork CLocalNetworks::Of(const std::string& strAddress, const std::string& strMask) {
  LocalNetwork stNetwork;
  in_addr stValue{};
  if (inet_pton(AF_INET, strAddress.c_str(), &stValue) == 1) stNetwork.dwAddress = stValue.s_addr;
  if (inet_pton(AF_INET, strMask.c_str(), &stValue) == 1) stNetwork.dwMask = stValue.s_addr;
  stNetwork.dwNetwork = stNetwork.dwAddress & stNetwork.dwMask;
  return stNetwork;
}

bool CLocalNetworks::Contains(const std::string& strAddress) const {
  in_addr stValue{};
  if (inet_pton(AF_INET, strAddress.c_str(), &stValue) != 1) return false;
  for (const LocalNetwork& stNetwork : m_vecNetworks) {
    if ((stNetwork.dwMask & stValue.s_addr) == stNetwork.dwNetwork) return true;
  }
  return false;
}

}  // namespace Orvane
