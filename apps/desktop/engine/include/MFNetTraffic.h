#pragma once

// The split bar's network figures: a sampler of one byte counter of the first network interface
// (the interfaces under <sys>/class/net other than "lo", listed once at construction: the one
// that carries the default route of <proc>/net/route first, the lowest metric of several, then
// the others in name order; a bridge or a container interface that sorts before the real card
// is not the one measured). Counter 264 is the bytes received, 506 the bytes sent, 388 both; the split bar
// sets 264 on one sampler and 506 on another before the first sample. Each sample returns how far
// the counter advanced since the previous one; the counters are 64-bit, so they do not wrap
// between two samples, and a counter that went back (the interface was reset) gives 0 once.

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane {

class MFNetTraffic {
 public:
  static constexpr int32_t kBytesTotal = 388;
  static constexpr int32_t kBytesReceived = 264;
  static constexpr int32_t kBytesSent = 506;

  explicit MFNetTraffic(std::string strSysRoot = "/sys", std::string strProcRoot = "/proc");
  virtual ~MFNetTraffic() = default;

  void SetCounter(int32_t nCounterIndex) { m_nCounter = nCounterIndex; }
  // The bytes the counter of the first interface advanced since the previous call; 0 on the
  // first call and on any failure.
  double SampleBytes();

  const std::vector<std::string>& InterfaceNames() const { return m_vecNames; }
  // Bits per second of each listed interface (0 when the system does not tell), 64-bit: a 10 or
  // 25 Gbit/s card does not fit in 32 bits.
  const std::vector<uint64_t>& Bandwidths() const { return m_vecBandwidths; }

 private:
  void ListInterfaces();
  // The interface of the default route that is up with the lowest metric; empty when none.
  std::string DefaultRouteInterface() const;
  bool ReadCounter(const std::string& strInterface, uint64_t& qwValue) const;

  const std::string m_strSysRoot;
  const std::string m_strProcRoot;
  std::vector<std::string> m_vecNames;
  std::vector<uint64_t> m_vecBandwidths;
  int32_t m_nCounter = kBytesTotal;
  bool m_bFirstSample = true;
  uint64_t m_qwKept = 0;
};

}  // namespace Orvane
