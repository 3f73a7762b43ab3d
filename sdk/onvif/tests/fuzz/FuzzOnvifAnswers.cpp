// Feeds arbitrary bytes as a device's answers through the generated bindings, beyond GetProfiles:
// the first byte picks the answer (device information, users, network interfaces, default
// gateway, DNS, NTP, date and time, imaging settings and options, presets, stream URI, video
// encoder configuration); the rest is the SOAP envelope. What the bindings read is then taken
// the way the configuration reads take it, through the library's own value rules: texts copied
// into the records' fixed fields, prefix lengths into masks, user levels into rights, durations
// and calendar times read. Whatever is read stays within its bounds: every copied field is
// terminated inside its room and nothing is written past it, a mask is a dotted address.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ConfigTables.h"
#include "FuzzOnvifSupport.h"
#include "soapH.h"

namespace {

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

// A text into a field of 16 bytes as the records hold it; the guard behind it stays untouched.
void CopyChecked(const std::string& strText) {
  constexpr std::size_t kRoom = 16;
  char acField[kRoom + 8];
  std::memset(acField, 0x5A, sizeof acField);
  CommandInfo::CopyText(acField, kRoom, strText);
  Check(std::memchr(acField, '\0', kRoom) != nullptr);
  Check(std::strlen(acField) <= strText.size());
  for (std::size_t i = kRoom; i < sizeof acField; ++i) Check(acField[i] == 0x5A);
}

void CopyChecked(const std::string* pText) {
  if (pText != nullptr) CopyChecked(*pText);
}

void TakeCalendar(const tt__DateTime* pTime) {
  if (pTime == nullptr || pTime->Date == nullptr || pTime->Time == nullptr) return;
  const CommandInfo::tagCalendarTime stTime{pTime->Date->Year, pTime->Date->Month,  pTime->Date->Day,
                                            pTime->Time->Hour, pTime->Time->Minute, pTime->Time->Second};
  if (std::optional<int64_t> seconds = CommandInfo::UtcSeconds(stTime)) {
    Check(CommandInfo::UtcCalendar(*seconds) == stTime);
  }
}

void TakeRange(const tt__FloatRange* pRange, const float* pValue) {
  if (pRange == nullptr || pValue == nullptr) return;
  (void)(pRange->Max - pRange->Min + *pValue);
}

void Take(const _tds__GetDeviceInformationResponse& stAnswer) {
  for (const std::string* pText : {&stAnswer.Manufacturer, &stAnswer.Model, &stAnswer.FirmwareVersion,
                                   &stAnswer.SerialNumber, &stAnswer.HardwareId}) {
    CopyChecked(*pText);
  }
}

void Take(const _tds__GetUsersResponse& stAnswer) {
  for (const tt__User* pUser : stAnswer.User) {
    if (pUser == nullptr) continue;
    CopyChecked(pUser->Username);
    if (pUser->UserLevel == nullptr) continue;
    UserRightStruct stRights{};
    CommandInfo::RightsOfLevel(static_cast<int>(*pUser->UserLevel), stRights);
    CommandInfo::LevelOfRights(stRights);
  }
}

void Take(const _tds__GetNetworkInterfacesResponse& stAnswer) {
  for (const tt__NetworkInterface* pInterface : stAnswer.NetworkInterfaces) {
    if (pInterface == nullptr) continue;
    if (pInterface->Info != nullptr) CopyChecked(pInterface->Info->HwAddress);
    if (pInterface->IPv4 == nullptr || pInterface->IPv4->Config == nullptr) continue;
    const tt__IPv4Configuration& stConfig = *pInterface->IPv4->Config;
    std::vector<const tt__PrefixedIPv4Address*> vecAddresses(stConfig.Manual.begin(), stConfig.Manual.end());
    vecAddresses.push_back(stConfig.FromDHCP);
    for (const tt__PrefixedIPv4Address* pAddress : vecAddresses) {
      if (pAddress == nullptr) continue;
      CopyChecked(pAddress->Address);
      if (pAddress->PrefixLength > 0 && pAddress->PrefixLength <= 32) {
        const std::string strMask = CommandInfo::MaskText(pAddress->PrefixLength);
        Check(CommandInfo::MaskPrefix(strMask.c_str(), strMask.size() + 1) == pAddress->PrefixLength);
      }
    }
  }
}

void Take(const _tds__GetNetworkDefaultGatewayResponse& stAnswer) {
  if (stAnswer.NetworkGateway == nullptr) return;
  for (const std::string& strAddress : stAnswer.NetworkGateway->IPv4Address) CopyChecked(strAddress);
}

void Take(const _tds__GetDNSResponse& stAnswer) {
  const tt__DNSInformation* pDns = stAnswer.DNSInformation;
  if (pDns == nullptr) return;
  for (const std::vector<tt__IPAddress*>* pList : {&pDns->DNSFromDHCP, &pDns->DNSManual}) {
    for (const tt__IPAddress* pAddress : *pList) {
      if (pAddress != nullptr) CopyChecked(pAddress->IPv4Address);
    }
  }
}

void Take(const _tds__GetNTPResponse& stAnswer) {
  const tt__NTPInformation* pNtp = stAnswer.NTPInformation;
  if (pNtp == nullptr) return;
  for (const std::vector<tt__NetworkHost*>* pList : {&pNtp->NTPFromDHCP, &pNtp->NTPManual}) {
    for (const tt__NetworkHost* pHost : *pList) {
      if (pHost == nullptr) continue;
      CopyChecked(pHost->IPv4Address);
      CopyChecked(pHost->DNSname);
    }
  }
}

void Take(const _tds__GetSystemDateAndTimeResponse& stAnswer) {
  const tt__SystemDateTime* pClock = stAnswer.SystemDateAndTime;
  if (pClock == nullptr) return;
  TakeCalendar(pClock->LocalDateTime);
  TakeCalendar(pClock->UTCDateTime);
  if (pClock->TimeZone != nullptr) {
    const CommandInfo::tagZoneOffset stOffset = CommandInfo::ZoneOffsetOf(pClock->TimeZone->TZ.c_str());
    CommandInfo::MinutesAheadOfUtc(stOffset);
  }
}

void Take(const _timg__GetImagingSettingsResponse& stAnswer) {
  const tt__ImagingSettings20* pSettings = stAnswer.ImagingSettings;
  if (pSettings == nullptr) return;
  for (const float* pValue : {pSettings->Brightness, pSettings->Contrast, pSettings->ColorSaturation}) {
    if (pValue != nullptr) (void)*pValue;
  }
}

void Take(const _timg__GetOptionsResponse& stAnswer) {
  const tt__ImagingOptions20* pRanges = stAnswer.ImagingOptions;
  if (pRanges == nullptr) return;
  const float fValue = 1.0f;
  TakeRange(pRanges->Brightness, &fValue);
  TakeRange(pRanges->Contrast, &fValue);
  TakeRange(pRanges->ColorSaturation, &fValue);
}

void Take(const _tptz__GetPresetsResponse& stAnswer) {
  for (const tt__PTZPreset* pPreset : stAnswer.Preset) {
    if (pPreset == nullptr) continue;
    CopyChecked(pPreset->Name);
    CopyChecked(pPreset->token);
  }
}

void Take(const _tptz__SetPresetResponse& stAnswer) { CopyChecked(stAnswer.PresetToken); }

void Take(const _trt__GetStreamUriResponse& stAnswer) {
  if (stAnswer.MediaUri == nullptr) return;
  CopyChecked(stAnswer.MediaUri->Uri);
  if (std::optional<int64_t> ms = CommandInfo::DurationMilliseconds(stAnswer.MediaUri->Timeout)) {
    Check(*ms >= 0);
    CommandInfo::DurationText(*ms);
  }
}

void Take(const _trt__GetVideoEncoderConfigurationResponse& stAnswer) {
  const tt__VideoEncoderConfiguration* pEncoder = stAnswer.Configuration;
  if (pEncoder == nullptr) return;
  CopyChecked(pEncoder->Name);
  CopyChecked(pEncoder->token);
  if (pEncoder->Resolution != nullptr) {
    const int nRow = CommandInfo::FindResolution(CommandInfo::kResolutionIndexTable, pEncoder->Resolution->Width,
                                                 pEncoder->Resolution->Height);
    Check(nRow >= -1 && nRow < CommandInfo::kResolutionRows);
  }
}

// The envelope through the bindings, as a request's answer is read, then taken as above.
template <typename TAnswer, typename TGet>
void Read(const uint8_t* pData, std::size_t size, const char* pszTag, TGet get) {
  struct soap* pSoap = soap_new1(SOAP_C_UTFSTRING);
  if (pSoap == nullptr) return;
  std::istringstream stream(std::string(reinterpret_cast<const char*>(pData), size));
  pSoap->is = &stream;
  TAnswer stAnswer;
  const bool bRead = soap_begin_recv(pSoap) == SOAP_OK && soap_envelope_begin_in(pSoap) == SOAP_OK &&
                     soap_recv_header(pSoap) == SOAP_OK && soap_body_begin_in(pSoap) == SOAP_OK &&
                     get(pSoap, &stAnswer, pszTag, nullptr) != nullptr && soap_body_end_in(pSoap) == SOAP_OK &&
                     soap_envelope_end_in(pSoap) == SOAP_OK && soap_end_recv(pSoap) == SOAP_OK;
  if (bRead) Take(stAnswer);
  soap_destroy(pSoap);
  soap_end(pSoap);
  soap_free(pSoap);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  OnvifFuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbyData, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t bySelector = pbyData[0];
  ++pbyData;
  --size;
  switch (bySelector % 13) {
    case 0:
      Read<_tds__GetDeviceInformationResponse>(pbyData, size, "tds:GetDeviceInformationResponse",
                                               soap_get__tds__GetDeviceInformationResponse);
      break;
    case 1:
      Read<_tds__GetUsersResponse>(pbyData, size, "tds:GetUsersResponse", soap_get__tds__GetUsersResponse);
      break;
    case 2:
      Read<_tds__GetNetworkInterfacesResponse>(pbyData, size, "tds:GetNetworkInterfacesResponse",
                                               soap_get__tds__GetNetworkInterfacesResponse);
      break;
    case 3:
      Read<_tds__GetNetworkDefaultGatewayResponse>(pbyData, size, "tds:GetNetworkDefaultGatewayResponse",
                                                   soap_get__tds__GetNetworkDefaultGatewayResponse);
      break;
    case 4:
      Read<_tds__GetDNSResponse>(pbyData, size, "tds:GetDNSResponse", soap_get__tds__GetDNSResponse);
      break;
    case 5:
      Read<_tds__GetNTPResponse>(pbyData, size, "tds:GetNTPResponse", soap_get__tds__GetNTPResponse);
      break;
    case 6:
      Read<_tds__GetSystemDateAndTimeResponse>(pbyData, size, "tds:GetSystemDateAndTimeResponse",
                                               soap_get__tds__GetSystemDateAndTimeResponse);
      break;
    case 7:
      Read<_timg__GetImagingSettingsResponse>(pbyData, size, "timg:GetImagingSettingsResponse",
                                              soap_get__timg__GetImagingSettingsResponse);
      break;
    case 8:
      Read<_timg__GetOptionsResponse>(pbyData, size, "timg:GetOptionsResponse", soap_get__timg__GetOptionsResponse);
      break;
    case 9:
      Read<_tptz__GetPresetsResponse>(pbyData, size, "tptz:GetPresetsResponse", soap_get__tptz__GetPresetsResponse);
      break;
    case 10:
      Read<_tptz__SetPresetResponse>(pbyData, size, "tptz:SetPresetResponse", soap_get__tptz__SetPresetResponse);
      break;
    case 11:
      Read<_trt__GetStreamUriResponse>(pbyData, size, "trt:GetStreamUriResponse", soap_get__trt__GetStreamUriResponse);
      break;
    case 12:
      Read<_trt__GetVideoEncoderConfigurationResponse>(pbyData, size, "trt:GetVideoEncoderConfigurationResponse",
                                                       soap_get__trt__GetVideoEncoderConfigurationResponse);
      break;
  }
  return 0;
}
