#include "CSplitBarModel.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

namespace OrvaneUi {

int32_t CSplitPager::Previous(int32_t nSplit, bool bSingleWindow) {
  if (bSingleWindow || nSplit <= 0) return -1;
  m_nPage = m_nPage == 0 ? kLastWindow / nSplit : m_nPage - 1;
  return m_nPage;
}

int32_t CSplitPager::Next(int32_t nSplit, bool bSingleWindow) {
  if (bSingleWindow || nSplit <= 0) return -1;
  m_nPage = m_nPage == kLastWindow / nSplit ? 0 : m_nPage + 1;
  return m_nPage;
}

int32_t ReadMemoryLoad(const std::string& strMeminfoPath) {
  std::ifstream file(strMeminfoPath);
  if (!file) return -1;
  uint64_t qwTotal = 0;
  uint64_t qwAvailable = 0;
  bool bTotal = false;
  bool bAvailable = false;
  std::string strLine;
  while (std::getline(file, strLine)) {
    std::istringstream line(strLine);
    std::string strName;
    uint64_t qwValue = 0;
    if (!(line >> strName >> qwValue)) continue;
    if (strName == "MemTotal:") {
      qwTotal = qwValue;
      bTotal = true;
    } else if (strName == "MemAvailable:") {
      qwAvailable = qwValue;
      bAvailable = true;
    }
  }
  if (!bTotal || !bAvailable || qwTotal == 0 || qwAvailable > qwTotal) return -1;
  return static_cast<int32_t>(100 - qwAvailable * 100 / qwTotal);
}

int32_t LinkCapacityKBps(uint64_t qwBitsPerSecond) {
  if (qwBitsPerSecond == 0) return 11520;
  const uint64_t qwMbit = qwBitsPerSecond / 1000000;
  return static_cast<int32_t>(qwMbit * 1152 / 10);
}

CLoadFigures::CLoadFigures(Prefixes stPrefixes, std::string strProcRoot, std::string strSysRoot)
    : m_stPrefixes(std::move(stPrefixes)),
      m_strProcRoot(strProcRoot),
      m_cpu(strProcRoot),
      m_received(strSysRoot, strProcRoot),
      m_sent(strSysRoot, strProcRoot) {
  m_received.SetCounter(Orvane::MFNetTraffic::kBytesReceived);
  m_sent.SetCounter(Orvane::MFNetTraffic::kBytesSent);
  if (!m_received.Bandwidths().empty()) {
    m_nLinkCapacityKBps = LinkCapacityKBps(m_received.Bandwidths().front());
  }
}

void CLoadFigures::Start() { m_cpu.SampleSystemTimes(m_stSample); }

std::string CLoadFigures::PercentText(const std::string& strPrefix, int32_t nPercent) {
  return strPrefix + std::to_string(nPercent) + "%";
}

std::string CLoadFigures::RateText(const std::string& strPrefix, double dBytes) {
  char szRate[64];
  std::snprintf(szRate, sizeof szRate, "%.1f KB/S", dBytes / 1024);
  return strPrefix + szRate;
}

const LoadTexts& CLoadFigures::Tick() {
  const int32_t nCpu = m_cpu.GetCpuUsage(m_stSample);
  m_stTexts.strCpu = PercentText(m_stPrefixes.strCpu, nCpu);
  m_stTexts.bCpuWarning = nCpu > 90;
  const int32_t nMemory = ReadMemoryLoad(m_strProcRoot + "/meminfo");
  if (nMemory >= 0) {
    m_stTexts.strMemory = PercentText(m_stPrefixes.strMemory, nMemory);
    m_stTexts.bMemoryWarning = nMemory > 90;
  }
  const double dDown = m_received.SampleBytes();
  m_stTexts.strDownload = RateText(m_stPrefixes.strDownload, dDown);
  m_stTexts.bDownloadWarning = m_nLinkCapacityKBps < dDown / 1024;
  m_stTexts.strUpload = RateText(m_stPrefixes.strUpload, m_sent.SampleBytes());
  return m_stTexts;
}

std::string ClockText(int64_t qwTime) {
  const std::time_t tTime = static_cast<std::time_t>(qwTime);
  std::tm stLocal{};
  localtime_r(&tTime, &stLocal);
  char szText[64];
  std::snprintf(szText, sizeof szText, "%d-%02d-%02d %02d:%02d:%02d", stLocal.tm_year + 1900,
                stLocal.tm_mon + 1, stLocal.tm_mday, stLocal.tm_hour, stLocal.tm_min,
                stLocal.tm_sec);
  return szText;
}

}  // namespace OrvaneUi
