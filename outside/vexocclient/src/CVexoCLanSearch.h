#pragma once

// The LAN search: one datagram (a packet of the version record) to the search address, then every
// answer (a packet holding the device's identifier, TLV_T_GID_NOTIFY) reported with the address it
// came from, for kWindowMs; then the end. The address is VEXOC_LAN_SEARCH_TARGET ("host:port"),
// else the broadcast address on kDefaultPort.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "VexoCClient.h"

class VexoTLVCmdParser;

namespace VexoC {

class CLanSearch {
 public:
  static constexpr const char* kTargetVariable = "VEXOC_LAN_SEARCH_TARGET";
  static constexpr uint16_t kDefaultPort = 32108;
  static constexpr uint32_t kWindowMs = 2000;

  CLanSearch(const VexoCLanSearchListenerTable* pTable, void* pListener);
  ~CLanSearch() { Stop(); }
  CLanSearch(const CLanSearch&) = delete;
  CLanSearch& operator=(const CLanSearch&) = delete;

  int32_t Start();
  void Stop();

  // The device identifiers one answer datagram names (its TLV_T_GID_NOTIFY records), in order;
  // none for a datagram that is not one whole packet or whose records do not parse. The parser is
  // the search's own: fragments are joined across the answers of one search.
  static std::vector<std::string> ReadAnswer(VexoTLVCmdParser& parser, const uint8_t* pbyDatagram,
                                             std::size_t size);

 private:
  void Search();

  VexoCLanSearchListenerTable m_table{};
  void* const m_pListener;
  std::mutex m_mutex;  // start and stop
  std::thread m_thread;
  std::atomic<bool> m_bStop{false};
};

}  // namespace VexoC
