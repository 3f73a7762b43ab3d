/*
 * Measures the bytes that passed through one network interface between two calls, using the
 * kernel's counters under the sysfs root. The constructor lists the interfaces and moves the one
 * with the default route to the front. SampleBytes then reads the front interface's counter, as
 * chosen by m_nCounter, and returns the growth since the value kept by the previous successful
 * call.
 */
#include "MFNetTraffic.h"

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Orvane {

namespace {

// Reads as signed so that a negative number is refused instead of wrapping to a huge unsigned one.
// On a missing file, text that is no number or a negative value, qwValue stays untouched.
bool ReadNumber(const std::string& strPath, uint64_t& qwValue) {
  std::ifstream stream(strPath);
  long long llValue = 0;
  if (!(stream >> llValue) || llValue < 0) return false;
  qwValue = static_cast<uint64_t>(llValue);
  return true;
}

}  // namespace

MFNetTraffic::MFNetTraffic(std::string strSysRoot, std::string strProcRoot)
    : m_strSysRoot(std::move(strSysRoot)), m_strProcRoot(std::move(strProcRoot)) {
  ListInterfaces();
}

void MFNetTraffic::ListInterfaces() {
  m_vecNames.clear();
  m_vecBandwidths.clear();
  DIR* pDir = opendir((m_strSysRoot + "/class/net").c_str());
  if (pDir == nullptr) return;
  while (dirent* pEntry = readdir(pDir)) {
    const std::string strName = pEntry->d_name;
    if (strName == "." || strName == ".." || strName == "lo") continue;
    m_vecNames.push_back(strName);
  }
  closedir(pDir);
  // readdir promises no order, so sorting gives the same list on each run.
  std::sort(m_vecNames.begin(), m_vecNames.end());
  const auto itDefault = std::find(m_vecNames.begin(), m_vecNames.end(), DefaultRouteInterface());
  // Moves the default interface to the front and keeps the others sorted: eth0, eth1, wlan0 with
  // wlan0 as default becomes wlan0, eth0, eth1. Without a default route the first name in sort
  // order stays in front.
  if (itDefault != m_vecNames.end()) std::rotate(m_vecNames.begin(), itDefault, itDefault + 1);
  // One entry is pushed per name, 0 when the speed is unknown, so both vectors share their index.
  for (const std::string& strName : m_vecNames) {
    uint64_t qwMbits = 0;
    const bool bKnown = ReadNumber(m_strSysRoot + "/class/net/" + strName + "/speed", qwMbits);
    // Mbit/s as the kernel gives them; a value that would not fit in 64 bits is not a speed.
    m_vecBandwidths.push_back(bKnown && qwMbits <= UINT64_MAX / 1000000u ? qwMbits * 1000000u : 0);
  }
}

std::string MFNetTraffic::DefaultRouteInterface() const {
  // Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask ..., hexadecimal where the
  // kernel writes them so; the first line names the columns.
  std::ifstream stream(m_strProcRoot + "/net/route");
  std::string strLine;
  std::getline(stream, strLine);
  std::string strBest;
  unsigned long long ullBestMetric = 0;
  while (std::getline(stream, strLine)) {
    std::istringstream line(strLine);
    std::string strName, strDestination, strGateway, strFlags, strRefCount, strUse, strMetric, strMask;
    if (!(line >> strName >> strDestination >> strGateway >> strFlags >> strRefCount >> strUse >> strMetric >>
          strMask)) {
      continue;
    }
    constexpr unsigned long kRouteUp = 0x1;
    char* pszEnd = nullptr;
    const unsigned long ulFlags = std::strtoul(strFlags.c_str(), &pszEnd, 16);
    // Flags are hexadecimal: "0003" has bit 0 set and passes, "0002" is a route that is not up.
    if (*pszEnd != '\0' || (ulFlags & kRouteUp) == 0) continue;
    if (strDestination != "00000000" || strMask != "00000000") continue;
    const unsigned long long ullMetric = std::strtoull(strMetric.c_str(), &pszEnd, 10);
    if (*pszEnd != '\0') continue;
    // The lowest metric wins, and the strict comparison keeps the earlier line on a tie.
    if (strBest.empty() || ullMetric < ullBestMetric) {
      strBest = strName;
      ullBestMetric = ullMetric;
    }
  }
  return strBest;
}

bool MFNetTraffic::ReadCounter(const std::string& strInterface, uint64_t& qwValue) const {
  const std::string strBase = m_strSysRoot + "/class/net/" + strInterface + "/statistics/";
  uint64_t qwReceived = 0;
  uint64_t qwSent = 0;
  switch (m_nCounter) {
    case kBytesReceived:
      return ReadNumber(strBase + "rx_bytes", qwValue);
    case kBytesSent:
      return ReadNumber(strBase + "tx_bytes", qwValue);
    case kBytesTotal:
      // Both counters go into locals first, so qwValue is not changed when only one can be read.
      if (!ReadNumber(strBase + "rx_bytes", qwReceived) || !ReadNumber(strBase + "tx_bytes", qwSent)) {
        return false;
      }
      qwValue = qwReceived + qwSent;
      return true;
    default:
      return false;
  }
}

double MFNetTraffic::SampleBytes() {
  if (m_vecNames.empty()) return 0;
  uint64_t qwValue = 0;
  if (!ReadCounter(m_vecNames.front(), qwValue)) return 0;
  // The first reading only sets the base, since the counter already holds traffic from before this
  // object existed.
  if (m_bFirstSample) {
    m_bFirstSample = false;
    m_qwKept = qwValue;
    return 0;
  }
  const uint64_t qwKept = m_qwKept;
  m_qwKept = qwValue;
  // A counter that went back, as after an interface reset, yields 0 and becomes the new base: kept
  // 5000, read 1200 gives 0, then 1500 gives 300.
  return qwValue >= qwKept ? static_cast<double>(qwValue - qwKept) : 0.0;
}

}  // namespace Orvane
