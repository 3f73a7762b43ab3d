#include "CUser.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "CContextPlugin.h"
#include "COnvifGlobalObject.h"
#include "OnvifLog.h"
#include "OnvifRequests.h"
#include "SoapContext.h"

namespace Application {

const char kPasswordDigestType[] =
    "http://docs.oasis-open.org/wss/2004/01/"
    "oasis-200401-wss-username-token-profile-1.0#PasswordDigest";

namespace {

constexpr int kShortTimeoutSeconds = 10;
constexpr int kRequestTimeoutSeconds = 30;
constexpr std::size_t kHostCheckWindow = 128;

// Copies a text into a fixed field when it fits with its terminator; false (field untouched)
// when it does not: a cut address would name another place.
bool CopyWhole(char (&acField)[kAddressCapacity], const std::string& strText) {
  if (strText.size() >= sizeof acField) return false;
  std::memcpy(acField, strText.c_str(), strText.size() + 1);
  return true;
}

// GetSystemDateAndTime on a context without the security header: the device's clock less the
// PC's (at the middle of the exchange), absent when the device names no UTC time. gSOAP's result.
int ReadClockOffset(struct soap* pSoap, const char* pszDeviceUrl,
                    std::optional<std::time_t>& offset) {
  const std::time_t tBefore = std::time(nullptr);
  std::optional<std::time_t> utc;
  const int nError = RequestDeviceClock(pSoap, pszDeviceUrl, utc);
  const std::time_t tAfter = std::time(nullptr);
  offset.reset();
  if (nError == SOAP_OK && utc.has_value()) offset = *utc - (tBefore + (tAfter - tBefore) / 2);
  return nError;
}

void CopyCut(char* pcField, std::size_t capacity, const char* pszText) {
  std::size_t length = strnlen(pszText, capacity - 1);
  std::memcpy(pcField, pszText, length);
  pcField[length] = '\0';
}

}  // namespace

bool NamesHost(const char* pszAddress) {
  if (pszAddress == nullptr) return false;
  const std::size_t length = strnlen(pszAddress, kHostCheckWindow);
  const char* pcColon = static_cast<const char*>(std::memchr(pszAddress, ':', length));
  if (pcColon == nullptr) return false;
  std::size_t position = static_cast<std::size_t>(pcColon - pszAddress) + 1;
  if (position + 2 > length || pszAddress[position] != '/' || pszAddress[position + 1] != '/') {
    return false;
  }
  position += 2;
  return position < length && pszAddress[position] != '/' && pszAddress[position] != ':';
}

void DeviceServiceUrl(const char* pszAddress, uint32_t dwPort, char (&acUrl)[kAddressCapacity]) {
  if (dwPort == 80) {
    std::snprintf(acUrl, sizeof acUrl, "http://%s/onvif/device_service", pszAddress);
  } else {
    std::snprintf(acUrl, sizeof acUrl, "http://%s:%d/onvif/device_service", pszAddress,
                  static_cast<int>(dwPort));
  }
}

bool IsDottedAddress(const char* pszText) {
  in_addr stAddress{};
  return pszText != nullptr && inet_pton(AF_INET, pszText, &stAddress) == 1;
}

CUser::CUser() {
  soap_init(&m_soap);
  SoapStack::SetUpContext(&m_soap);
}

CUser::~CUser() {
  SoapStack::EndData(&m_soap);
  soap_done(&m_soap);
}

void CUser::ResetSession() {
  m_nState = kStateIdle;
  m_acMediaAddress[0] = '\0';
  m_acEventAddress[0] = '\0';
  m_acPTZAddress[0] = '\0';
  m_acImagingAddress[0] = '\0';
  m_acDeviceIdentity[0] = '\0';
  m_profileTable.Clear();
  std::lock_guard<std::mutex> guard(m_presetLock);
  m_mapPresetTokens.clear();
}

std::optional<std::string> CUser::KeptPresetToken(const std::string& strProfile,
                                                  int32_t nPreset) const {
  std::lock_guard<std::mutex> guard(m_presetLock);
  auto found = m_mapPresetTokens.find({strProfile, nPreset});
  if (found == m_mapPresetTokens.end()) return std::nullopt;
  return found->second;
}

void CUser::KeepPresetToken(const std::string& strProfile, int32_t nPreset,
                            const std::string& strToken) {
  std::lock_guard<std::mutex> guard(m_presetLock);
  m_mapPresetTokens[{strProfile, nPreset}] = strToken;
}

void CUser::ForgetPresetToken(const std::string& strProfile, int32_t nPreset) {
  std::lock_guard<std::mutex> guard(m_presetLock);
  m_mapPresetTokens.erase({strProfile, nPreset});
}

int CUser::ReleaseOwnContext() {
  SoapStack::EndData(&m_soap);
  return 0;
}

int CUser::Create(const UserLoginPara* pPara) {
  if (m_nState == kStateLoggedIn || pPara == nullptr) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  m_cUserLoginPara = UserLoginPara{};
  std::memcpy(&m_cUserLoginPara, pPara, kKeptLoginBytes);
  // The caller's fields need not be terminated; the session's are.
  m_cUserLoginPara.ServerIP[sizeof m_cUserLoginPara.ServerIP - 1] = '\0';
  m_cUserLoginPara.UName[sizeof m_cUserLoginPara.UName - 1] = '\0';
  m_cUserLoginPara.UPass[sizeof m_cUserLoginPara.UPass - 1] = '\0';
  ONVIF_LOG_LABEL_TEXT("m_cUserLoginPara.sServerIP", m_cUserLoginPara.ServerIP);
  // A new session begins in the PC's own time zone, never in a zone another login chose.
  m_timeZone.ResetToPcZone();

  char acAddress[kAddressCapacity];
  CopyCut(acAddress, sizeof acAddress, m_cUserLoginPara.ServerIP);
  m_acDeviceIdentity[0] = '\0';
  if (IsDottedAddress(acAddress)) {
    DeviceRecord stDevice;
    const uint16_t wPort = static_cast<uint16_t>(m_cUserLoginPara.CommandPort & 0xFFFF);
    if (COnvifGlobalObject::Instance().DeviceProbe().GetDevice(acAddress, wPort, stDevice) == 0) {
      CopyCut(m_cUserLoginPara.ServerIP, sizeof m_cUserLoginPara.ServerIP,
              stDevice.m_acServiceAddress);
      CopyCut(m_acDeviceIdentity, sizeof m_acDeviceIdentity, stDevice.m_acEndpoint);
    } else {
      char acUrl[kAddressCapacity];
      DeviceServiceUrl(acAddress, m_cUserLoginPara.CommandPort, acUrl);
      std::memcpy(m_cUserLoginPara.ServerIP, acUrl, sizeof acUrl);
      CopyCut(m_acDeviceIdentity, sizeof m_acDeviceIdentity, acUrl);
    }
  }

  m_stSecurityHeader.m_nSecuritySwitch = 1;
  m_stSecurityHeader.m_pszUserName = m_cUserLoginPara.UName;
  m_stSecurityHeader.m_pszPasswordType = kPasswordDigestType;
  m_stSecurityHeader.m_pszPassword = m_cUserLoginPara.UPass;
  m_stSecurityHeader.m_pfnWriter = &SoapStack::CContextPlugin::WriteSecurityHeader;
  m_stSecurityHeader.m_pOwner = this;
  // The password goes only into the digest of the WS-Security header, never as HTTP Basic
  // authentication; a device that asks for HTTP authentication gets HTTP Digest (OnvifRequests).
  SoapStack::EndData(&m_soap);
  SoapStack::CContextPlugin* pPlugin = SoapStack::CContextPlugin::Of(&m_soap);
  SoapStack::SetTimeouts(&m_soap, kShortTimeoutSeconds, kShortTimeoutSeconds, kShortTimeoutSeconds);
  OnvifLog("%s,%d,url:%s,user:%s\n", "Application::CUser::Create", __LINE__,
           m_cUserLoginPara.ServerIP, m_cUserLoginPara.UName);
  // The device's clock first, without a token: a device whose clock is off (after a power cut,
  // or never set) refuses tokens stamped by the PC's clock, right password or not.
  m_tClockOffset = 0;
  pPlugin->SetClockOffset(0);
  pPlugin->SetSecurity(&m_stSecurityHeader, false);
  if (!ReadDeviceClock()) {
    ONVIF_LOG_FAILED();
    ReleaseOwnContext();
    ResetSession();
    return 1;
  }
  pPlugin->SetSecurity(&m_stSecurityHeader);
  pPlugin->SetClockOffset(m_tClockOffset);

  DeviceCapabilities stCapabilities;
  if (RequestCapabilities(&m_soap, m_cUserLoginPara.ServerIP, stCapabilities) != SOAP_OK) {
    LogSoapError("Application::CUser::Create", __LINE__, &m_soap);
    ONVIF_LOG_FAILED();
    // A device that refuses the credentials is told apart from one that cannot be reached.
    const int nResult = IsAuthenticationRefusal(&m_soap) ? CLIENT_RESULT_LOGIN_PASSWORD : 1;
    ReleaseOwnContext();
    ResetSession();
    return nResult;
  }
  const std::string strDevice = m_cUserLoginPara.ServerIP;
  struct Taken {
    const std::optional<std::string>& answer;
    char (&acField)[kAddressCapacity];
    bool bDeviceWhenAbsent;
  } astTaken[] = {{stCapabilities.media, m_acMediaAddress, true},
                  {stCapabilities.events, m_acEventAddress, false},
                  {stCapabilities.imaging, m_acImagingAddress, true},
                  {stCapabilities.ptz, m_acPTZAddress, true}};
  for (Taken& stTaken : astTaken) {
    if (!stTaken.answer.has_value()) {
      if (stTaken.bDeviceWhenAbsent)
        CopyWhole(stTaken.acField, strDevice);
      else
        stTaken.acField[0] = '\0';
      continue;
    }
    // An address that names no host, or one too long for the session's field, cannot be used.
    if (!NamesHost(stTaken.answer->c_str()) || !CopyWhole(stTaken.acField, *stTaken.answer)) {
      ONVIF_LOG_TEXT(stTaken.answer->c_str());
      ReleaseOwnContext();
      ResetSession();
      return 1;
    }
  }
  if (stCapabilities.media.has_value() && strDevice != m_acMediaAddress) {
    ONVIF_LOG_LABEL_TEXT("m_cUserLoginPara.sServerIP", strDevice.c_str());
    ONVIF_LOG_LABEL_TEXT("tds__GetCapabilitiesResponse.Capabilities->Media->XAddr",
                         m_acMediaAddress);
  }
  m_nState = kStateLoggedIn;

  // Without a context the login still succeeds with an empty table, filled at the first look-up.
  if (struct soap* pRequest = Clone()) {
    int nResult = GetProfilesToken(m_acMediaAddress, pRequest);
    // Some devices answer GetCapabilities to anyone and check the credentials from GetProfiles on.
    if (nResult != 0 && IsAuthenticationRefusal(pRequest)) nResult = CLIENT_RESULT_LOGIN_PASSWORD;
    ReleaseSoap(pRequest);
    if (nResult != 0) {
      ReleaseOwnContext();
      return nResult == CLIENT_RESULT_LOGIN_PASSWORD ? nResult : 1;
    }
  }
  return 0;
}

bool CUser::ReadDeviceClock() {
  std::optional<std::time_t> offset;
  if (ReadClockOffset(&m_soap, m_cUserLoginPara.ServerIP, offset) != SOAP_OK) {
    LogSoapError("Application::CUser::ReadDeviceClock", __LINE__, &m_soap);
    // A device that answered with a refusal or a fault may still take tokens by the PC's clock;
    // one that did not answer in time, or at all, is not asked anything more.
    const bool bAnswered = !IsNoAnswer(&m_soap);
    SoapStack::EndData(&m_soap);
    return bAnswered;
  }
  SoapStack::EndData(&m_soap);
  if (!offset.has_value()) {
    ONVIF_LOG_TEXT("the device names no UTC time: tokens by the PC's clock");
    return true;
  }
  m_tClockOffset = *offset;
  OnvifLog("%s,%d,device clock offset:%lld s\n", "Application::CUser::ReadDeviceClock", __LINE__,
           static_cast<long long>(m_tClockOffset.load()));
  return true;
}

bool CUser::ClockMovedSinceRead(struct soap* pRefused, void* pOwner) {
  if (pOwner == nullptr || !IsAuthenticationRefusal(pRefused)) return false;
  CUser& user = *static_cast<CUser*>(pOwner);
  struct soap* pSoap = SoapStack::NewContext();
  if (pSoap == nullptr) return false;
  SoapStack::CContextPlugin::Of(pSoap)->SetSecurity(&user.m_stSecurityHeader, false);
  SoapStack::SetTimeouts(pSoap, kShortTimeoutSeconds, kShortTimeoutSeconds, kShortTimeoutSeconds);
  std::optional<std::time_t> offset;
  ReadClockOffset(pSoap, user.m_cUserLoginPara.ServerIP, offset);
  SoapStack::FreeContext(pSoap);
  if (!offset.has_value()) return false;
  const std::time_t tOffset = *offset;
  const std::time_t tOld = user.m_tClockOffset.load();
  // Two readings of one clock differ by the seconds they are rounded to.
  constexpr std::time_t kReadingError = 2;
  if (tOffset - tOld <= kReadingError && tOld - tOffset <= kReadingError) return false;
  user.m_tClockOffset = tOffset;
  SoapStack::CContextPlugin::Of(pRefused)->SetClockOffset(tOffset);
  OnvifLog("%s,%d,device clock offset:%lld s\n", "Application::CUser::ClockMovedSinceRead",
           __LINE__, static_cast<long long>(tOffset));
  return true;
}

int CUser::Logout() {
  if (m_nState == kStateLoggedIn) {
    ReleaseOwnContext();
    ResetSession();
  }
  return 0;
}

struct soap* CUser::Clone() {
  struct soap* pSoap = SoapStack::NewContext();
  if (pSoap == nullptr) {
    ONVIF_LOG_FAILED();
    return nullptr;
  }
  SoapStack::CContextPlugin::Of(pSoap)->SetSecurity(&m_stSecurityHeader);
  SoapStack::CContextPlugin::Of(pSoap)->SetClockOffset(m_tClockOffset);
  SoapStack::CContextPlugin::Of(pSoap)->SetClockCheck(&CUser::ClockMovedSinceRead, this);
  SoapStack::SetTimeouts(pSoap, kShortTimeoutSeconds, kShortTimeoutSeconds, kShortTimeoutSeconds);
  return pSoap;
}

int CUser::ReleaseSoap(struct soap* pSoap) {
  SoapStack::FreeContext(pSoap);
  return 0;
}

struct soap* CUser::PrepareSoap(struct soap* pSoap) {
  if (m_nState != kStateLoggedIn) return nullptr;
  if (pSoap != nullptr) {
    SoapStack::SetTimeouts(pSoap, kRequestTimeoutSeconds, kRequestTimeoutSeconds,
                           kShortTimeoutSeconds);
  } else {
    pSoap = &m_soap;
    SoapStack::SetTimeouts(pSoap, kShortTimeoutSeconds, kShortTimeoutSeconds, kShortTimeoutSeconds);
  }
  if (SoapStack::CContextPlugin* pPlugin = SoapStack::CContextPlugin::Of(pSoap)) {
    pPlugin->SetSecurity(&m_stSecurityHeader);
    pPlugin->SetClockOffset(m_tClockOffset);
  }
  return pSoap;
}

int CUser::GetProfilesToken(const char* pszMediaUrl, struct soap* pSoap) {
  std::vector<ProfileSummary> vecProfiles;
  if (RequestProfiles(pSoap, pszMediaUrl, vecProfiles) != SOAP_OK) {
    LogSoapError("Application::CUser::GetProfilesToken", __LINE__, pSoap);
    ONVIF_LOG_FAILED();
    std::string strMarks;
    for (int i = 0; i < 54; ++i) strMarks += "\xE5\x93\x88";  // U+54C8
    ONVIF_LOG_TEXT(strMarks.c_str());
    // The one request of the library that is tried twice: some cameras refuse the first
    // GetProfiles after a GetCapabilities. A device that did not answer in time, or refused the
    // login, is not asked again.
    if (IsTimeOut(pSoap) || IsAuthenticationRefusal(pSoap)) return 1;
    if (RequestProfiles(pSoap, pszMediaUrl, vecProfiles) != SOAP_OK) {
      LogSoapError("Application::CUser::GetProfilesToken", __LINE__, pSoap);
      ONVIF_LOG_FAILED();
      return 1;
    }
  }
  m_profileTable.Fill(vecProfiles, m_nChannelNum, "Application::CUser::GetProfilesToken");
  return 0;
}

int CUser::GetChannelProfile(int nChannel, int nStreamType, int nTokenType, char* pszToken) {
  OnvifLog("%s,%d,iChannel:%d,iStreamType:%d,iTokenType:%d\n",
           "Application::CUser::GetChannelProfile", __LINE__, nChannel, nStreamType, nTokenType);
  const ChannelProfileTokens* pEntry = m_profileTable.Find(nChannel);
  bool bRefill = m_profileTable.Empty() ||
                 (nChannel >= 0 && static_cast<std::size_t>(nChannel) < m_profileTable.Size() &&
                  (pEntry == nullptr || pEntry->Cell(0, TOKEN_PROFILE)[0] == '\0'));
  if (bRefill) {
    struct soap* pRequest = Clone();
    int nResult = pRequest != nullptr ? GetProfilesToken(m_acMediaAddress, pRequest) : 1;
    ReleaseSoap(pRequest);
    if (nResult != 0) {
      ONVIF_LOG_FAILED();
      return 1;
    }
    pEntry = m_profileTable.Find(nChannel);
  }
  if (nChannel > m_nChannelNum) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  if (nStreamType < 0 || nStreamType >= kStreamTypeCount || nTokenType < 0 ||
      nTokenType >= kTokenTypeCount || pszToken == nullptr) {
    return 0;
  }
  const char* pszCell = pEntry != nullptr ? pEntry->Cell(nStreamType, nTokenType) : "";
  CopyCut(pszToken, kTokenCapacity, pszCell);
  return 0;
}

int CUser::GetChannelIndex(int nTokenType, const char* pszToken, int& nChannel) {
  if (nTokenType < -1 || nTokenType >= kTokenTypeCount || pszToken == nullptr) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  for (const auto& [nEntryChannel, stEntry] : m_profileTable.Channels()) {
    for (int nType = 0; nType < kTokenTypeCount; ++nType) {
      if (nTokenType != -1 && nType != nTokenType) continue;
      if (std::strcmp(stEntry.Cell(0, nType), pszToken) == 0) {
        nChannel = nEntryChannel;
        return 0;
      }
    }
  }
  ONVIF_LOG_TEXT(pszToken);
  return 1;
}

}  // namespace Application
