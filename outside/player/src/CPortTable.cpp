#include "CPortTable.h"

namespace MP4Play {

CPortTable& CPortTable::Instance() {
  static CPortTable* s_pTable = new CPortTable();
  return *s_pTable;
}

CPortTable::CPortTable() {
  for (std::size_t i = 0; i < m_ports.size(); ++i) {
    m_ports[i] = std::make_unique<CPlayPort>(static_cast<int>(i));
  }
}

CPlayPort* CPortTable::Port(int32_t port) {
  if (port < 0 || port >= MP4PLAY_MAX_PORTS) return nullptr;
  return m_ports[static_cast<std::size_t>(port)].get();
}

int32_t CPortTable::LockNewPort() {
  std::lock_guard<std::mutex> lock(m_lockMutex);
  for (std::size_t i = 0; i < m_ports.size(); ++i) {
    if (m_ports[i]->TryLock()) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace MP4Play
