#pragma once

// A row of a discovery dialog's list of devices found: type, address, MAC, device id (shown as
// the cloud id), version, command port, channel count (the quick add has no channel column and
// leaves it empty). Each row has a serial of its own, so that a row stays the same row while
// others come and go.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvane {

struct DetectedRow {
  enum eColumn { eType, eAddress, eMac, eDeviceId, eVersion, ePort, eChannels, eColumns };
  std::array<std::string, eColumns> astrColumns;
  uint64_t qwSerial = 0;

  const std::string& Column(int nColumn) const { return astrColumns[static_cast<std::size_t>(nColumn)]; }
  bool IsOnvif() const;
  bool IsP2P() const { return astrColumns[eType] == "Vexonet"; }
};

// Sorts the rows by one column: type, MAC, device id and version by their bytes, the address by
// its four octets (first most significant; a text that is no address counts as 0.0.0.0), port and
// channel count not at all (every pair compares equal, so the order stays).
void SortDetectedRows(std::vector<DetectedRow>& vecRows, int nColumn, bool bAscending);

}  // namespace Orvane
