/*
 * Reads a device's command and mobile ports from the configuration page it serves over HTTP. Read
 * has BuildUrl form the page's URL, fetches the page into a local buffer, parses it as INI text
 * and converts both values with PortValue. Both entries must be present for a result of 0.
 */
#include "CDeviceHttpConfigReader.h"

#include <climits>
#include <cstring>
#include <string>

#include "CConfigIni.h"
#include "CHttpContentReader.h"
#include "CHttpUrl.h"
#include "SdkLog.h"

namespace ApplicationLayer {

int CDeviceHttpConfigReader::BuildUrl(const char* pszAddress, char (&acUrl)[kUrlCapacity]) {
  acUrl[0] = '\0';
  if (pszAddress == nullptr) return 1;
  std::string url;
  if (std::strncmp(pszAddress, "http://", 7) != 0 && std::strncmp(pszAddress, "http:\\", 6) != 0) {
    url = "http://";
  }
  url += pszAddress;
  url += (!url.empty() && url.back() == '/') ? "Config.html" : "/Config.html";
  // Equal length is refused too, as the terminator needs a place; acUrl then stays empty.
  if (url.size() >= kUrlCapacity) return 1;
  std::memcpy(acUrl, url.c_str(), url.size() + 1);
  return 0;
}

uint16_t CDeviceHttpConfigReader::PortValue(const char* pszText) {
  if (pszText == nullptr) return 0;
  const char* p = pszText;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool bNegative = false;
  if (*p == '+' || *p == '-') bNegative = *p++ == '-';
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Capping after each digit keeps long digit strings from overflowing the long long.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (bNegative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<uint16_t>(static_cast<int>(value));
}

int CDeviceHttpConfigReader::Read(const char* pszAddress, DeviceHttpConfig& stConfig,
                                  uint32_t dwTimeoutMs, uint32_t dwConnectTimeoutMs) {
  char acUrl[kUrlCapacity];
  if (BuildUrl(pszAddress, acUrl) != 0) {
    SDK_LOG_FAILED();
    return CHttpContentReader::kResultNoPage;
  }
  // The URL is logged with any user part masked.
  std::string loggable = CHttpUrl::MaskUserPart(acUrl);
  ::SdkLog("[Sarvik] %s %s %d %s.\n", ::SdkLogging::BaseName(__FILE__),
           "ApplicationLayer::CDeviceHttpConfigReader::Read", __LINE__, loggable.c_str());

  char acPage[kPageCapacity];
  uint32_t dwRead = 0;
  CHttpContentReader cReader;
  if (int nResult = cReader.GetHttpContent(acUrl, acPage, sizeof acPage, dwRead, dwTimeoutMs,
                                             dwConnectTimeoutMs)) {
    return nResult;
  }
  // Cleared only once the page has arrived: a failed fetch leaves the caller's values alone, while
  // a later failure leaves zeros or just the command port.
  std::memset(&stConfig, 0, sizeof stConfig);
  System::CConfigIni cIni;
  if (int nResult = cIni.Initialize(acPage, dwRead)) {
    SDK_LOG_FAILED();
    return nResult;
  }
  char acValue[System::CConfigIni::kValueLimit + 1];
  if (int nResult = cIni.ReadString("CommandPort", acValue, sizeof acValue)) {
    SDK_LOG_FAILED();
    return nResult;
  }
  stConfig.m_wCommandPort = PortValue(acValue);
  if (int nResult = cIni.ReadString("MobilePort", acValue, sizeof acValue)) {
    SDK_LOG_FAILED();
    return nResult;
  }
  stConfig.m_wMobilePort = PortValue(acValue);
  return 0;
}

}  // namespace ApplicationLayer
