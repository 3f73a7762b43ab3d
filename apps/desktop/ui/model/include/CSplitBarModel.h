#pragma once

// The split bar without widgets: its page index and the figures of its one-second timer.
//
// Paging with n windows a page: previous goes from page 0 to page 107 / n, next from 107 / n back
// to 0 (so 27 pages of 4, 12 of 9, 7 of 16, 2 of 64); a split change resets the page to 0, the
// order reset keeps it; while one window is enlarged both do nothing.
//
// Each tick: the CPU load (red above 90 %), the memory load (red above 90 %), the download rate in
// KB/s (red when above the link capacity), the upload rate and the clock.

#include <cstdint>
#include <string>

#include "CCpuUsageSampler.h"
#include "MFNetTraffic.h"

namespace OrvaneUi {

class CSplitPager {
 public:
  static constexpr int32_t kLastWindow = 107;
  // The page after the command, or -1 when the command does nothing (enlarged window).
  int32_t Previous(int32_t nSplit, bool bSingleWindow);
  int32_t Next(int32_t nSplit, bool bSingleWindow);
  void Reset() { m_nPage = 0; }
  int32_t Page() const { return m_nPage; }
  // The first window of the current page.
  int32_t FirstWindow(int32_t nSplit) const { return nSplit * m_nPage; }

 private:
  int32_t m_nPage = 0;
};

// The memory load in percent from a meminfo file (100 - MemAvailable x 100 / MemTotal); -1 when
// it cannot be read.
int32_t ReadMemoryLoad(const std::string& strMeminfoPath = "/proc/meminfo");

// The link capacity in KB/s from the measured interface's speed in bits per second (the one of
// the default route, Orvane::MFNetTraffic), 64-bit:
// (Mbit/s, integer) x 1152 / 10; 11520 (a 100 Mbit/s link) when the speed is not known.
int32_t LinkCapacityKBps(uint64_t qwBitsPerSecond);

struct LoadTexts {
  std::string strCpu;
  std::string strMemory;
  std::string strDownload;
  std::string strUpload;
  bool bCpuWarning = false;
  bool bMemoryWarning = false;
  bool bDownloadWarning = false;
};

class CLoadFigures {
 public:
  struct Prefixes {
    std::string strCpu, strMemory, strDownload, strUpload;
  };
  CLoadFigures(Prefixes stPrefixes, std::string strProcRoot = "/proc", std::string strSysRoot = "/sys");
  // The first CPU sample (at start-up).
  void Start();
  // One tick: the figures since the previous tick. A memory load that cannot be read keeps the
  // last text.
  const LoadTexts& Tick();
  const LoadTexts& Texts() const { return m_stTexts; }
  int32_t LinkCapacity() const { return m_nLinkCapacityKBps; }

  // The texts of given figures (CPU and memory in percent, rates in bytes per tick).
  static std::string PercentText(const std::string& strPrefix, int32_t nPercent);
  static std::string RateText(const std::string& strPrefix, double dBytes);

 private:
  Prefixes m_stPrefixes;
  const std::string m_strProcRoot;
  Orvane::CCpuUsageSampler m_cpu;
  Orvane::CpuSample m_stSample;
  Orvane::MFNetTraffic m_received;
  Orvane::MFNetTraffic m_sent;
  int32_t m_nLinkCapacityKBps = 11520;
  LoadTexts m_stTexts;
};

// The clock text "%d-%02d-%02d %02d:%02d:%02d" of a local time.
std::string ClockText(int64_t qwTime);

}  // namespace OrvaneUi
