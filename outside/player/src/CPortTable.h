#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "CPlayPort.h"
#include "Kesto_MP4Play.h"

namespace MP4Play {

// The library's ports. Built on first use and never destroyed, so that ports a host leaves open
// at exit are not torn down under their own threads.
class CPortTable {
 public:
  static CPortTable& Instance();

  // The port, or null for a number outside 0 .. MP4PLAY_MAX_PORTS - 1.
  CPlayPort* Port(int32_t port);
  // Locks the lowest port that is neither locked nor open; -1 when there is none.
  int32_t LockNewPort();
  // Calls `visit` on every port.
  template <typename TVisit>
  void ForEach(TVisit visit) {
    for (auto& port : m_ports) visit(*port);
  }

 private:
  CPortTable();
  std::mutex m_lockMutex;  // makes the search for a free port one step
  std::array<std::unique_ptr<CPlayPort>, MP4PLAY_MAX_PORTS> m_ports;
};

}  // namespace MP4Play
