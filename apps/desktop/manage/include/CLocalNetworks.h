#pragma once

// The PC's local networks: one entry {address, mask, address AND mask} (network byte order) per
// IPv4 address of every interface, read from the system (getifaddrs) each time a dialog is shown.
// A device lies in a local network when its address AND an entry's mask equals that entry's
// network.

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane {

struct LocalNetwork {
  uint32_t dwAddress = 0;
  uint32_t dwMask = 0;
  uint32_t dwNetwork = 0;
};

class CLocalNetworks {
 public:
  CLocalNetworks() = default;
  explicit CLocalNetworks(std::vector<LocalNetwork> vecNetworks) : m_vecNetworks(std::move(vecNetworks)) {}

  // The interfaces' IPv4 addresses now; empty when they cannot be read.
  static std::vector<LocalNetwork> ReadSystem();
  // An entry from two dotted texts ("10.0.0.1", "255.255.255.0").
  static LocalNetwork Of(const std::string& strAddress, const std::string& strMask);

  void Set(std::vector<LocalNetwork> vecNetworks) { m_vecNetworks = std::move(vecNetworks); }
  // False for a text that is no IPv4 address, and for every address while the table is empty.
  bool Contains(const std::string& strAddress) const;

 private:
  std::vector<LocalNetwork> m_vecNetworks;
};

}  // namespace Orvane
