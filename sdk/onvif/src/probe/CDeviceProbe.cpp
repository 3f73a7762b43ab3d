#include "CDeviceProbe.h"

#include <arpa/inet.h>

#include <chrono>
#include <cstring>
#include <string_view>

#include "AddressText.h"
#include "CContextPlugin.h"
#include "CGuard.h"
#include "CLocalAddressChooser.h"
#include "CSocketFacade.h"
#include "DiscoveryMessages.h"
#include "OnvifLog.h"
#include "OnvifRequests.h"
#include "SoapContext.h"
#include "stdsoap2.h"

namespace Application {

namespace {

constexpr const char* kMulticastEndpoint = "soap.udp://239.255.255.250:3702/";
constexpr int kProbeSendTimeoutSeconds = 3;
constexpr unsigned char kProbeTtl = 255;
constexpr std::size_t kMaxPortDigits = 5;
// An address of a directed answer of this length or longer is not taken.
constexpr std::size_t kDirectedAddressLimit = 16;

// An address is printable text: a datagram's NUL or control characters name no host.
bool IsAddressText(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
      return false;
    }
  }
  return true;
}

bool CopyText(char (&acField)[kDeviceTextCapacity], std::string_view text) {
  if (text.size() >= sizeof acField) return false;
  std::memcpy(acField, text.data(), text.size());
  acField[text.size()] = '\0';
  return true;
}

// The text between the first `begin` (included when bKeepBegin) and the next '<'.
bool TextUpToTag(std::string_view datagram, std::string_view begin, bool bKeepBegin,
                 std::string_view& text) {
  std::size_t start = datagram.find(begin);
  if (start == std::string_view::npos) return false;
  if (!bKeepBegin) start += begin.size();
  std::size_t end = datagram.find('<', start);
  if (end == std::string_view::npos) return false;
  text = datagram.substr(start, end - start);
  return true;
}

}  // namespace

bool AddressFromServiceUrl(const std::string& strUrl, std::size_t nAddressLimit,
                           DeviceRecord& stDevice) {
  static constexpr std::string_view kScheme = "http://";
  std::size_t scheme = strUrl.find(kScheme);
  if (scheme == std::string::npos) return false;
  const std::size_t hostBegin = scheme + kScheme.size();
  const std::size_t slash = strUrl.find('/', hostBegin);
  // Only a ':' of the authority names a port: one further on belongs to the path.
  const std::size_t colon = strUrl.find(':', hostBegin);
  if (colon != std::string::npos && (slash == std::string::npos || colon < slash) &&
      colon - hostBegin < nAddressLimit) {
    std::string_view address(strUrl.data() + hostBegin, colon - hostBegin);
    if (IsAddressText(address) && CopyText(stDevice.m_acAddress, address)) {
      stDevice.m_wPort = 80;
      const std::size_t portEnd = slash == std::string::npos ? strUrl.size() : slash;
      const std::size_t digits = portEnd - colon - 1;
      if (digits >= 1 && digits <= kMaxPortDigits) {
        unsigned long ulPort = 0;
        bool bNumber = true;
        for (std::size_t i = colon + 1; i < portEnd; ++i) {
          if (strUrl[i] < '0' || strUrl[i] > '9')
            bNumber = false;
          else
            ulPort = ulPort * 10 + static_cast<unsigned long>(strUrl[i] - '0');
        }
        // A port the URL cannot mean leaves 80.
        if (bNumber && ulPort >= 1 && ulPort <= 65535)
          stDevice.m_wPort = static_cast<uint16_t>(ulPort);
      }
      return true;
    }
  }
  const std::size_t hostEnd = slash == std::string::npos ? strUrl.size() : slash;
  std::string_view address(strUrl.data() + hostBegin, hostEnd - hostBegin);
  if (!IsAddressText(address) || address.size() >= nAddressLimit ||
      address.find(':') != std::string_view::npos) {
    return false;
  }
  CopyText(stDevice.m_acAddress, address);
  stDevice.m_wPort = 80;
  return true;
}

int ParseProbeMatch(const char* pData, std::size_t length, DeviceRecord& stDevice) {
  if (pData == nullptr) return 1;
  std::string_view datagram(pData, length);
  // The endpoint is looked for from the first ProbeMatch on: the header before it holds the
  // answer's own MessageID and, in RelatesTo, the Probe's, both often "urn:uuid:" texts too, which
  // would give every device the same endpoint.
  const std::size_t match = datagram.find("ProbeMatch");
  if (match != std::string_view::npos) datagram.remove_prefix(match);
  // Devices name their endpoint "urn:uuid:..." or plainly "uuid:...": both are taken as written.
  std::string_view endpoint;
  if (!TextUpToTag(datagram, "uuid:", true, endpoint)) return 1;
  const std::size_t uuid = datagram.find("uuid:");
  if (uuid >= 4 && datagram.substr(uuid - 4, 4) == "urn:") {
    endpoint = datagram.substr(uuid - 4, endpoint.size() + 4);
  }
  if (!CopyText(stDevice.m_acEndpoint, endpoint)) return 1;
  std::string_view xaddrs;
  if (!TextUpToTag(datagram, "XAddrs>", false, xaddrs) || xaddrs.size() >= kDeviceTextCapacity) {
    return 1;
  }
  // Port 80 until the URL names one; a device whose XAddrs holds no http:// URL keeps the sender's
  // address and port 80, the port of a device service URL without one.
  stDevice.m_wPort = 80;
  std::string strService(xaddrs);
  const std::size_t first = strService.find("http://");
  if (first != std::string::npos) {
    const std::size_t next = strService.find(" http://", first);
    if (next != std::string::npos) strService = strService.substr(first, next - first);
  }
  ONVIF_LOG_LABEL_TEXT_AS("Application::CDeviceProbe::ParseXML", "cInfo.cServiceAddress",
                          strService.c_str());
  CopyText(stDevice.m_acServiceAddress, strService);
  if (strService.find("http://") != std::string::npos) {
    AddressFromServiceUrl(strService, kDeviceTextCapacity, stDevice);
  }
  return 0;
}

DeviceProbeInfo MakeProbeInfo(const DeviceRecord& stDevice) {
  DeviceProbeInfo stInfo{};
  std::size_t length = strnlen(stDevice.m_acAddress, sizeof stInfo.m_szIpAddress - 1);
  std::memcpy(stInfo.m_szIpAddress, stDevice.m_acAddress, length);
  stInfo.m_awValue[2] = stDevice.m_wPort;
  stInfo.m_adwValue[0] = 1001;
  stInfo.m_adwValue[2] = 0x5040;
  return stInfo;
}

// The list mutex is made once and kept for the object's life: a search that ends must not close
// it under a login's look-up on another thread.
CDeviceProbe::CDeviceProbe() { m_listLock.create(); }

CDeviceProbe::~CDeviceProbe() { JoinSearch(); }

void CDeviceProbe::JoinSearch() {
  {
    std::lock_guard<std::mutex> guard(m_waitLock);
    m_bCancelWait = true;
  }
  m_waitCondition.notify_all();
  if (m_searchThread.joinable()) m_searchThread.join();
  std::lock_guard<std::mutex> guard(m_waitLock);
  m_bCancelWait = false;
}

void CDeviceProbe::Reset() {
  JoinSearch();
  m_nState = kStateIdle;
  m_bSearchOver = false;
  m_bToggle = false;
  m_pfnCallBack = nullptr;
  m_pfnDetectOver = nullptr;
  m_stTiming = Timing{};
  m_dwChosenAddress = 0;
  System::CGuard guard(m_listLock);
  m_vecDevices.clear();
}

bool CDeviceProbe::FlipToggle() {
  // Calls 1, 3, 5, ... set it and search; calls 2, 4, ... only clear it.
  bool bWasSet = m_bToggle.load();
  m_bToggle = !bWasSet;
  return !bWasSet;
}

std::vector<DeviceRecord> CDeviceProbe::Devices() const {
  System::CGuard guard(m_listLock);
  return m_vecDevices;
}

int CDeviceProbe::Start() {
  if (m_nState == kStateStarted || !m_listLock.IsCreated()) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  if (m_bBusy) {
    ONVIF_LOG_TEXT(
        "\xE9\x87\x8D\xE5\xA4\x8D\xE6\x8E\xA2\xE6\xB5\x8B"
        "123");
    return 1;
  }
  m_nState = kStateStarted;
  {
    System::CGuard guard(m_listLock);
    m_vecDevices.clear();
  }
  return ChoseIPandCreatProc();
}

int CDeviceProbe::EndFailedStart() {
  // No search runs: the searcher is idle again, so that the next start is taken and no login
  // probes for a device on the way, and the caller hears at once that the search is over.
  m_nState = kStateIdle;
  m_bToggle = false;
  ONVIF_LOG_TEXT("no local address to search from");
  if (DetectOverCallBack pfnDetectOver = m_pfnDetectOver) pfnDetectOver();
  return 1;
}

int CDeviceProbe::Research() {
  if (m_nState != kStateStarted) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  {
    System::CGuard guard(m_listLock);
    m_vecDevices.clear();
  }
  return ChoseIPandCreatProc();
}

int CDeviceProbe::ChoseIPandCreatProc() {
  uint32_t adwAddresses[32];
  uint32_t dwCount = 0;
  System::CSocketFacade facade;
  if (facade.GetLocalAddress(dwCount, adwAddresses) == 0) {
    if (dwCount > kMaxLocalAddresses) dwCount = kMaxLocalAddresses;
    std::memcpy(m_adwLocalAddresses, adwAddresses, dwCount * sizeof adwAddresses[0]);
    m_dwLocalCount = dwCount;
    ONVIF_LOG_LABEL_NUMBER_AS("System::CUtility::GetLocalAddress",
                              "\n\n\n\n =========== ", dwCount);
    uint32_t dwChosen = 0;
    CLocalAddressChooser chooser(m_pAddressChoice);
    if (!chooser.Choose(std::vector<uint32_t>(adwAddresses, adwAddresses + dwCount), dwChosen)) {
      ONVIF_LOG_FAILED();
      return EndFailedStart();
    }
    m_dwChosenAddress = dwChosen;
  }
  // The busy flag is set here, before the thread exists, so that a second start cannot slip in
  // between.
  if (m_bBusy.exchange(true)) {
    ONVIF_LOG_TEXT(
        "\xE9\x87\x8D\xE5\xA4\x8D\xE6\x8E\xA2\xE6\xB5\x8B"
        "223");
    return 1;
  }
  if (m_searchThread.joinable()) m_searchThread.join();
  m_searchThread = std::thread(&CDeviceProbe::SearchThreadProc, this);
  return 0;
}

void CDeviceProbe::SearchThreadProc() {
  ONVIF_LOG_TEXT_AS("Application::SearchThreadProc",
                    "\xE6\x8E\xA2\xE6\xB5\x8B\xE5\xBC\x80\xE5\xA7\x8B"
                    "123");
  m_bSearchOver = false;
  Search();
  DetectOverCallBack pfnDetectOver = m_pfnDetectOver;
  if (!m_bSearchOver && pfnDetectOver != nullptr) pfnDetectOver();
  m_bSearchOver = true;
  int nStarted = kStateStarted;
  m_nState.compare_exchange_strong(nStarted, kStateFinished);
  ONVIF_LOG_TEXT_AS("Application::SearchThreadProc",
                    "\xE6\x8E\xA2\xE6\xB5\x8B\xE5\xAE\x8C\xE6\x88\x90"
                    "123");
  m_bBusy = false;
}

int CDeviceProbe::Search() {
  if (m_nState != kStateStarted) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  DeviceProbe(nullptr, kDiscoveryPort);
  ONVIF_LOG_LABEL_NUMBER("\n\n\n########:", Devices().size());
  {
    std::unique_lock<std::mutex> lock(m_waitLock);
    m_waitCondition.wait_for(lock, std::chrono::milliseconds(m_stTiming.dwReportDelayMs),
                             [this] { return m_bCancelWait; });
  }
  if (m_pfnCallBack.load() == nullptr) return 0;
  // Reported from a copy, without the list mutex: the host's callback may take long or call the
  // library (a login looks the list up).
  for (const DeviceRecord& stDevice : Devices()) {
    if (stDevice.m_bReported) continue;
    ONVIF_LOG_LABEL_TEXT("IP Address", stDevice.m_acAddress);
    DeviceProbeInfo stInfo = MakeProbeInfo(stDevice);
    ONVIF_LOG_TEXT("\xE5\x9B\x9E\xE8\xB0\x83");
    DeviceProbeCallBack pfnCallBack = m_pfnCallBack;
    bool bCancelled = false;
    {
      std::lock_guard<std::mutex> guard(m_waitLock);
      bCancelled = m_bCancelWait;
    }
    if (m_bSearchOver || pfnCallBack == nullptr || bCancelled) {
      ONVIF_LOG_FAILED();
      return 1;
    }
    pfnCallBack(&stInfo);
    ONVIF_LOG_TEXT("\xE5\x9B\x9E\xE8\xB0\x83\xE6\x88\x90\xE5\x8A\x9F");
  }
  return 0;
}

int CDeviceProbe::DeviceProbe(const char* pszAddress, uint16_t wPort) {
  if (m_bSearchOver || m_nState != kStateStarted) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  const std::string strLocal = DottedAddress(m_dwChosenAddress);
  if (pszAddress == nullptr) {
    Probe(strLocal.c_str());
  } else {
    ProbePoint(pszAddress, strLocal.c_str(), wPort);
  }
  return 0;
}

int CDeviceProbe::Probe(const char* pszLocalAddress) {
  struct soap* pSoap = SoapStack::NewContext();
  if (pSoap == nullptr) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  in_addr stLocal{};
  inet_pton(AF_INET, pszLocalAddress, &stLocal);
  SoapStack::CContextPlugin::Of(pSoap)->SetProbe(SoapStack::PROBE_MODE_MULTICAST, stLocal.s_addr,
                                                 &CDeviceProbe::OnDatagram, this);
  SoapStack::SetTimeouts(pSoap, kProbeSendTimeoutSeconds, m_stTiming.nReceiveTimeoutSeconds, 0);
  pSoap->ipv4_multicast_ttl = kProbeTtl;
  ONVIF_LOG_LABEL_TEXT("endpoint", kMulticastEndpoint);
  ONVIF_LOG_TEXT("\n\n\n\n =========== \xE6\x8E\xA2\xE6\xB5\x8B");
  int nResult = SendProbe(pSoap, kMulticastEndpoint, NewMessageId());
  if (nResult == SOAP_OK) {
    // The receive hands every datagram to InsertDevice and ends with the end of input once the
    // receive time-out passes without one.
    soap_begin_recv(pSoap);
  } else {
    LogSoapError("Application::CDeviceProbe::Probe", __LINE__, pSoap);
  }
  ONVIF_LOG_TEXT("\n\n\n\n =========== \xE6\x8E\xA2\xE6\xB5\x8B\xE5\xAE\x8C\xE6\xAF\x95");
  SoapStack::FreeContext(pSoap);
  return nResult == SOAP_OK ? 0 : 1;
}

void CDeviceProbe::OnDatagram(const char* pszSender, uint16_t wPort, const char* pData,
                              std::size_t length, void* pUser) {
  static_cast<CDeviceProbe*>(pUser)->InsertDevice(pszSender, wPort, pData, length);
}

bool CDeviceProbe::AppendIfNew(const DeviceRecord& stDevice, bool bMatchPort) {
  System::CGuard guard(m_listLock);
  for (DeviceRecord& stKnown : m_vecDevices) {
    // One device per endpoint, however often and from whichever port it answers.
    if (bMatchPort && stDevice.m_acEndpoint[0] != '\0' &&
        std::strcmp(stKnown.m_acEndpoint, stDevice.m_acEndpoint) == 0) {
      return false;
    }
    if (std::strcmp(stKnown.m_acAddress, stDevice.m_acAddress) != 0) continue;
    if (bMatchPort && stKnown.m_wPort != stDevice.m_wPort) continue;
    if (!bMatchPort) stKnown = stDevice;
    return false;
  }
  m_vecDevices.push_back(stDevice);
  return true;
}

int CDeviceProbe::InsertDevice(const char* pszSender, uint16_t wPort, const char* pData,
                               std::size_t length) {
  if (m_bSearchOver) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  DeviceRecord stDevice;
  CopyText(stDevice.m_acAddress, pszSender != nullptr ? pszSender : "");
  stDevice.m_wPort = wPort;
  if (ParseProbeMatch(pData, length, stDevice) != 0) return 0;
  AppendIfNew(stDevice, true);
  return 0;
}

int CDeviceProbe::ProbePoint(const char* pszDeviceAddress, const char* pszLocalAddress,
                             uint16_t wPort) {
  if (pszDeviceAddress == nullptr) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  struct soap* pSoap = SoapStack::NewContext();
  if (pSoap == nullptr || m_bSearchOver) {
    SoapStack::FreeContext(pSoap);
    ONVIF_LOG_FAILED();
    return 1;
  }
  in_addr stLocal{};
  inet_pton(AF_INET, pszLocalAddress, &stLocal);
  SoapStack::CContextPlugin::Of(pSoap)->SetProbe(SoapStack::PROBE_MODE_DIRECTED, stLocal.s_addr,
                                                 nullptr, nullptr);
  SoapStack::SetTimeouts(pSoap, kProbeSendTimeoutSeconds, m_stTiming.nReceiveTimeoutSeconds, 0);
  pSoap->ipv4_multicast_ttl = kProbeTtl;
  char acEndpoint[kDeviceTextCapacity + 32];
  std::snprintf(acEndpoint, sizeof acEndpoint, "soap.udp://%s:%d/", pszDeviceAddress,
                static_cast<int>(wPort));
  ONVIF_LOG_LABEL_TEXT("endpoint", acEndpoint);
  std::vector<ProbeMatchText> vecMatches;
  if (SendProbe(pSoap, acEndpoint, NewMessageId()) != SOAP_OK ||
      ReceiveProbeMatches(pSoap, vecMatches) != SOAP_OK) {
    LogSoapError("Application::CDeviceProbe::ProbePoint", __LINE__, pSoap);
    SoapStack::FreeContext(pSoap);
    return 1;
  }
  SoapStack::FreeContext(pSoap);
  for (const ProbeMatchText& stMatch : vecMatches) {
    if (stMatch.strXAddrs.empty()) continue;
    ONVIF_LOG_LABEL_TEXT("(*iter)->d__XAddrs", stMatch.strXAddrs.c_str());
    DeviceRecord stDevice;
    if (!AddressFromServiceUrl(stMatch.strXAddrs, kDirectedAddressLimit, stDevice)) continue;
    // An XAddrs text too long for the record keeps its first URL; a first URL that does not fit
    // either cannot be used to log in, and the match is skipped.
    if (!CopyText(stDevice.m_acServiceAddress, stMatch.strXAddrs)) {
      const std::size_t space = stMatch.strXAddrs.find(' ');
      if (space == std::string::npos ||
          !CopyText(stDevice.m_acServiceAddress,
                    std::string_view(stMatch.strXAddrs).substr(0, space))) {
        continue;
      }
    }
    CopyText(stDevice.m_acEndpoint, std::string_view(stMatch.strEndpoint)
                                        .substr(0, std::min<std::size_t>(stMatch.strEndpoint.size(),
                                                                         kDeviceTextCapacity - 1)));
    bool bKnown = false;
    {
      System::CGuard guard(m_listLock);
      for (DeviceRecord& stKnown : m_vecDevices) {
        if (std::strcmp(stKnown.m_acAddress, stDevice.m_acAddress) == 0) {
          stDevice.m_bReported = stKnown.m_bReported;
          stKnown = stDevice;
          bKnown = true;
          break;
        }
      }
    }
    if (bKnown) continue;
    ONVIF_LOG_LABEL_TEXT("IP Address", stDevice.m_acAddress);
    ONVIF_LOG_TEXT("\xE5\x9B\x9E\xE8\xB0\x83");
    DeviceProbeCallBack pfnCallBack = m_pfnCallBack;
    if (m_bSearchOver || pfnCallBack == nullptr) {
      ONVIF_LOG_FAILED();
      return 1;
    }
    stDevice.m_bReported = true;
    if (AppendIfNew(stDevice, false)) {
      DeviceProbeInfo stInfo = MakeProbeInfo(stDevice);
      pfnCallBack(&stInfo);
    }
  }
  return 0;
}

int CDeviceProbe::GetDevice(const char* pszAddress, uint16_t wPort, DeviceRecord& stDevice) {
  if (m_nState != kStateStarted || m_bSearchOver || pszAddress == nullptr) return 1;
  auto find = [&] {
    System::CGuard guard(m_listLock);
    for (const DeviceRecord& stKnown : m_vecDevices) {
      if (std::strcmp(stKnown.m_acAddress, pszAddress) == 0 && stKnown.m_wPort == wPort) {
        stDevice = stKnown;
        return true;
      }
    }
    return false;
  };
  if (find()) return 0;
  DeviceProbe(pszAddress, wPort);
  if (find()) return 0;
  ONVIF_LOG_VALUE_FAILED(pszAddress);
  return 1;
}

}  // namespace Application
