// The configuration reads by id and assist: which ONVIF device (tds), media (trt) and imaging
// (timg) operations each runs and which record fields their answers fill. A read sets the valid
// flag of what it filled and leaves every other field as the caller passed it; texts are cut to
// their fields with a terminator. One of the library's few files that parse the generated
// bindings.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ConfigCall.h"
#include "ConfigOperations.h"
#include "ConfigTables.h"
#include "CSessionTimeZone.h"
#include "OnvifClient.h"
#include "ProfileTokens.h"
#include "soapDeviceBindingProxy.h"
#include "soapH.h"
#include "soapImagingBindingProxy.h"
#include "soapMediaBindingProxy.h"

namespace CommandInfo {

namespace {

using Application::kTokenCapacity;
using Application::TOKEN_VIDEO_ENCODER;
using Application::TOKEN_VIDEO_SOURCE;

constexpr int kUserEntries = 16;
constexpr uint16_t kDiscoveryPort = 3702;

// ----- the network interfaces

// The IPv4 address of an interface: the one from DHCP when present, else the first manual one.
const tt__PrefixedIPv4Address* AddressOf(const tt__NetworkInterface& stInterface) {
  if (stInterface.IPv4 == nullptr || stInterface.IPv4->Config == nullptr) return nullptr;
  const tt__IPv4Configuration& stConfig = *stInterface.IPv4->Config;
  if (stConfig.FromDHCP != nullptr) return stConfig.FromDHCP;
  if (!stConfig.Manual.empty()) return stConfig.Manual.front();
  return nullptr;
}

void FillDhcp(DHCPCfgStruct& stDhcp, const tt__NetworkInterface& stInterface) {
  if (stInterface.IPv4 == nullptr || stInterface.IPv4->Config == nullptr) return;
  stDhcp.Valid = 1;
  stDhcp.DhcpEnable = stInterface.IPv4->Config->DHCP ? 1 : 0;
}

// Address, mask and MAC; the gateway comes from its own request. Whether the interface has an
// IPv4 address, without which the part holds nothing to write back.
bool FillEth(NetEthStruct& stEth, const tt__NetworkInterface& stInterface) {
  const tt__PrefixedIPv4Address* pAddress = AddressOf(stInterface);
  if (pAddress != nullptr) {
    CopyText(stEth.IPAddress, pAddress->Address);
    // A prefix of 0 (or one no mask can have) leaves the mask as it was.
    if (pAddress->PrefixLength > 0 && pAddress->PrefixLength <= 32) {
      CopyText(stEth.SubnetMask, MaskText(pAddress->PrefixLength));
    }
  }
  if (stInterface.Info != nullptr) CopyText(stEth.MacAddress, stInterface.Info->HwAddress);
  return pAddress != nullptr;
}

// The gateway into the record's field: the first IPv4 address of the answer. The record has no mark
// of the gateway's own: a camera without a default gateway (an answer without one, or with a text
// that is no dotted address) gets the field empty, which a write reads as no gateway and leaves
// out; the interface's address, mask and MAC stay valid.
int ReadGateway(tagConfigCall& call, char (&acGateway)[16], bool& bGateway) {
  bGateway = false;
  DeviceBindingProxy proxy(call.pSoap);
  _tds__GetNetworkDefaultGateway stRequest;
  _tds__GetNetworkDefaultGatewayResponse stAnswer;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  if (Send(call, __LINE__, [&] {
        return proxy.GetNetworkDefaultGateway(pszUrl, nullptr, &stRequest, stAnswer);
      }) != 0) {
    return 1;
  }
  if (stAnswer.NetworkGateway == nullptr || stAnswer.NetworkGateway->IPv4Address.empty() ||
      !Application::IsDottedAddress(stAnswer.NetworkGateway->IPv4Address.front().c_str())) {
    ONVIF_LOG_VALUE_FAILED_AS(call.pszFunction, "NetworkGateway");
    acGateway[0] = '\0';
    return 0;
  }
  CopyText(acGateway, stAnswer.NetworkGateway->IPv4Address.front());
  bGateway = true;
  return 0;
}

// An interface's part (assists 0x4 and 0x800): addresses by the rule, then the gateway.
int ReadEth(tagConfigCall& call, NetEthStruct& stEth, const char* pszName, std::size_t index) {
  std::vector<tt__NetworkInterface*> vecInterfaces;
  if (GetInterfaces(call, vecInterfaces) != 0) return 1;
  const int nPicked = PickInterface(vecInterfaces, pszName, index);
  const bool bAddress =
      nPicked >= 0 && FillEth(stEth, *vecInterfaces[static_cast<std::size_t>(nPicked)]);
  bool bGateway = false;
  if (ReadGateway(call, stEth.Gateway, bGateway) != 0) return 1;
  // Valid when the camera gave the interface's address; a missing gateway is the gateway's alone.
  stEth.Valid = bAddress ? 1 : 0;
  return 0;
}

int ReadDns(tagConfigCall& call, DNSCfgStruct& stDns) {
  DeviceBindingProxy proxy(call.pSoap);
  _tds__GetDNS stRequest;
  _tds__GetDNSResponse stAnswer;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  if (Send(call, __LINE__,
           [&] { return proxy.GetDNS(pszUrl, nullptr, &stRequest, stAnswer); }) != 0) {
    return 1;
  }
  // Valid when the camera named a server: a part without one (a camera that takes its servers
  // from DHCP and has none yet) written back would leave the camera with no name server at all.
  bool bServer = false;
  std::vector<std::string> vecFromDhcp;
  if (const tt__DNSInformation* pDns = stAnswer.DNSInformation) {
    const std::vector<tt__IPAddress*>& vecList = pDns->FromDHCP ? pDns->DNSFromDHCP : pDns->DNSManual;
    char* apcTargets[] = {stDns.PrimaryDNS, stDns.SecondaryDNS};
    for (std::size_t i = 0; i < vecList.size() && i < 2; ++i) {
      if (vecList[i] != nullptr && vecList[i]->IPv4Address != nullptr) {
        CopyText(apcTargets[i], sizeof stDns.PrimaryDNS, *vecList[i]->IPv4Address);
        bServer = true;
        if (pDns->FromDHCP) vecFromDhcp.push_back(FieldText(apcTargets[i], sizeof stDns.PrimaryDNS));
      }
    }
  }
  stDns.Valid = bServer ? 1 : 0;
  call.client.SetDnsFromDhcp(std::move(vecFromDhcp));
  return 0;
}

// The dynamic DNS as the first account of the record: a name of the form label.domain is split at
// its first dot into the account's user name (1 to 63 characters) and its domain.
int ReadDynamicDns(tagConfigCall& call, DDNSCfgStruct& stDdns, bool bLogFailure) {
  DeviceBindingProxy proxy(call.pSoap);
  _tds__GetDynamicDNS stRequest;
  _tds__GetDynamicDNSResponse stAnswer;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  auto request = [&] { return proxy.GetDynamicDNS(pszUrl, nullptr, &stRequest, stAnswer); };
  if (bLogFailure) {
    if (Send(call, __LINE__, request) != 0) return 1;
  } else if (call.client.PrepareSoap(call.pSoap) == nullptr ||
             SoapStack::CallWithHttpDigest(call.pSoap, request) != 0) {
    return 1;
  }
  const tt__DynamicDNSInformation* pInformation = stAnswer.DynamicDNSInformation;
  if (pInformation == nullptr) {
    stDdns.Valid = 0;
    return 0;
  }
  if (pInformation->Type != tt__DynamicDNSType::ClientUpdates) return 0;
  DDNSStruct& stFirst = stDdns.DDNS[0];
  // The account the camera updates itself is enabled: written back, it stays ClientUpdates.
  stFirst.DdnsEnable = 1;
  if (pInformation->Name != nullptr) {
    const std::string& strName = *pInformation->Name;
    const std::size_t dot = strName.find('.');
    if (dot != std::string::npos) {
      if (dot >= 1 && dot <= 63) CopyText(stFirst.UserName, strName.substr(0, dot));
      CopyText(stFirst.DomainName, strName.substr(dot + 1));
    }
  }
  if (pInformation->TTL != nullptr) {
    if (std::optional<int64_t> ttl = DurationMilliseconds(*pInformation->TTL)) {
      stFirst.AutoRegIntervals = static_cast<int32_t>(static_cast<uint32_t>(*ttl));
    }
  }
  stFirst.Valid = 1;
  stDdns.Valid = 1;
  return 0;
}

int GetProtocols(tagConfigCall& call, std::vector<tt__NetworkProtocol*>& vecProtocols,
                 bool bLogFailure) {
  DeviceBindingProxy proxy(call.pSoap);
  _tds__GetNetworkProtocols stRequest;
  _tds__GetNetworkProtocolsResponse stAnswer;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  auto request = [&] { return proxy.GetNetworkProtocols(pszUrl, nullptr, &stRequest, stAnswer); };
  if (bLogFailure) {
    if (Send(call, __LINE__, request) != 0) return 1;
  } else if (call.client.PrepareSoap(call.pSoap) == nullptr ||
             SoapStack::CallWithHttpDigest(call.pSoap, request) != 0) {
    return 1;
  }
  vecProtocols = stAnswer.NetworkProtocols;
  return 0;
}

// A camera without the service (no such protocol in the answer, or one without a port) has no
// port to report: the part stays marked absent rather than valid with port 0.
void FillHttp(HttpCfgStruct& stHttp, const std::vector<tt__NetworkProtocol*>& vecProtocols) {
  stHttp.Valid = 0;
  for (const tt__NetworkProtocol* pProtocol : vecProtocols) {
    if (pProtocol == nullptr || pProtocol->Name != tt__NetworkProtocolType::HTTP) continue;
    if (pProtocol->Port.empty()) continue;
    stHttp.Reserved = pProtocol->Enabled ? 1 : 0;
    stHttp.HttpPort = static_cast<uint16_t>(pProtocol->Port.front());
    stHttp.Valid = 1;
  }
}

void FillRtsp(ListenPortCfgStruct& stPorts, const std::vector<tt__NetworkProtocol*>& vecProtocols) {
  stPorts.Valid = 0;
  for (const tt__NetworkProtocol* pProtocol : vecProtocols) {
    if (pProtocol == nullptr || pProtocol->Name != tt__NetworkProtocolType::RTSP) continue;
    if (pProtocol->Port.empty()) continue;
    stPorts.LocalRTPPort = static_cast<uint16_t>(pProtocol->Port.front());
    stPorts.Valid = 1;
  }
}

int ReadWholeNetwork(tagConfigCall& call, NetCfgStruct& stNet) {
  std::vector<tt__NetworkInterface*> vecInterfaces;
  if (GetInterfaces(call, vecInterfaces) != 0) return 1;
  const int nWired = PickInterface(vecInterfaces, "eth0", 0);
  bool bWiredAddress = false;
  if (nWired >= 0) {
    FillDhcp(stNet.DHCPCfg, *vecInterfaces[static_cast<std::size_t>(nWired)]);
    bWiredAddress = FillEth(stNet.NetEth, *vecInterfaces[static_cast<std::size_t>(nWired)]);
  }
  // One gateway request for every interface of the answer, as the device sees this read.
  for (std::size_t i = 0; i < vecInterfaces.size(); ++i) {
    bool bGateway = false;
    if (ReadGateway(call, stNet.NetEth.Gateway, bGateway) != 0) return 1;
  }
  // Valid when the camera gave the wired address; a missing gateway is the gateway's alone.
  stNet.NetEth.Valid = bWiredAddress ? 1 : 0;
  if (ReadDns(call, stNet.DNSCfg) != 0) return 1;
  // The dynamic DNS and the protocols are optional on a device: a refusal skips them.
  ReadDynamicDns(call, stNet.DDNSCfg, false);
  std::vector<tt__NetworkProtocol*> vecProtocols;
  if (GetProtocols(call, vecProtocols, false) == 0) {
    FillHttp(stNet.HttpCfg, vecProtocols);
    // A camera that lists no RTSP service leaves the port part absent, never valid with port 0.
    FillRtsp(stNet.ListenPortCfg, vecProtocols);
    stNet.AutoDetect.Valid = 1;
    stNet.AutoDetect.AutoDetectPort = kDiscoveryPort;
  }
  if (ReadEth(call, stNet.WIFINetEth, "ra0", 1) != 0) return 1;
  stNet.Valid = 1;
  return 0;
}

int ReadNetwork(tagConfigCall& call, uint32_t dwAssist, uint8_t* pArea) {
  switch (dwAssist) {
    case 0x1: {
      CRecordCopy<DHCPCfgStruct> record(pArea);
      std::vector<tt__NetworkInterface*> vecInterfaces;
      if (GetInterfaces(call, vecInterfaces) != 0) return 1;
      const int nPicked = PickInterface(vecInterfaces, "eth0", 0);
      if (nPicked >= 0) FillDhcp(*record, *vecInterfaces[static_cast<std::size_t>(nPicked)]);
      return 0;
    }
    case 0x2:
      return 1;
    case 0x4: {
      CRecordCopy<NetEthStruct> record(pArea);
      return ReadEth(call, *record, "eth0", 0);
    }
    case 0x20: {
      CRecordCopy<DNSCfgStruct> record(pArea);
      return ReadDns(call, *record);
    }
    case 0x40: {
      CRecordCopy<DDNSCfgStruct> record(pArea);
      return ReadDynamicDns(call, *record, true);
    }
    case 0x80:
    case 0x100: {
      std::vector<tt__NetworkProtocol*> vecProtocols;
      if (dwAssist == 0x80) {
        CRecordCopy<HttpCfgStruct> record(pArea);
        if (GetProtocols(call, vecProtocols, true) != 0) return 1;
        FillHttp(*record, vecProtocols);
      } else {
        CRecordCopy<ListenPortCfgStruct> record(pArea);
        if (GetProtocols(call, vecProtocols, true) != 0) return 1;
        FillRtsp(*record, vecProtocols);
      }
      return 0;
    }
    case 0x800: {
      CRecordCopy<NetEthStruct> record(pArea);
      return ReadEth(call, *record, "ra0", 1);
    }
    case KESTO_CFG_WHOLE_BLOCK: {
      CRecordCopy<NetCfgStruct> record(pArea);
      return ReadWholeNetwork(call, *record);
    }
    default:
      return 0;
  }
}

// ----- NTP

int ReadNtp(tagConfigCall& call, NetNTPStruct& stNtp) {
  DeviceBindingProxy proxy(call.pSoap);
  _tds__GetNTP stRequest;
  _tds__GetNTPResponse stAnswer;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  if (Send(call, __LINE__,
           [&] { return proxy.GetNTP(pszUrl, nullptr, &stRequest, stAnswer); }) != 0) {
    return 1;
  }
  if (const tt__NTPInformation* pNtp = stAnswer.NTPInformation) {
    const std::vector<tt__NetworkHost*>& vecHosts = pNtp->FromDHCP ? pNtp->NTPFromDHCP : pNtp->NTPManual;
    // A server given by its DNS name is read by that name.
    if (!vecHosts.empty() && vecHosts.front() != nullptr) {
      if (vecHosts.front()->IPv4Address != nullptr) {
        CopyText(stNtp.NtpHostAddress, *vecHosts.front()->IPv4Address);
      } else if (vecHosts.front()->DNSname != nullptr) {
        CopyText(stNtp.NtpHostAddress, *vecHosts.front()->DNSname);
      }
    }
  }
  stNtp.Valid = 1;
  return 0;
}

int ReadNetManager(tagConfigCall& call, uint32_t dwAssist, uint8_t* pArea) {
  if (dwAssist == 0x8) {
    CRecordCopy<NetNTPStruct> record(pArea);
    return ReadNtp(call, *record);
  }
  if (dwAssist == KESTO_CFG_WHOLE_BLOCK) {
    CRecordCopy<NetManagerStruct> record(pArea);
    if (ReadNtp(call, record->NetNTP) != 0) return 1;
    record->Valid = 1;
  }
  return 0;
}

// ----- picture colours

// A value of the device's range on the record's scale (0 to nScale), within the range.
int32_t ToRecordScale(float fValue, const tt__FloatRange* pRange, int nScale) {
  tagPictureScale stScale;
  stScale.nScale = nScale;
  if (pRange != nullptr) stScale = {true, pRange->Min, pRange->Max, nScale};
  return PictureToRecord(fValue, stScale);
}

int ReadPicture(tagConfigCall& call, uint8_t* pArea) {
  CRecordCopy<PicCfgStruct> record(pArea);
  for (int nChannel = 0; nChannel < ChannelCount(call); ++nChannel) {
    char acSource[kTokenCapacity] = {};
    call.client.GetChannelProfile(nChannel, 0, TOKEN_VIDEO_SOURCE, acSource);
    ONVIF_LOG_LABEL_TEXT_AS(call.pszFunction, "VideoSourceToken", acSource);
    _timg__GetOptionsResponse stOptions;
    _timg__GetImagingSettingsResponse stSettings;
    if (GetImaging(call, acSource, stOptions, stSettings) != 0) return 1;
    const tt__ImagingOptions20* pRanges = stOptions.ImagingOptions;
    const tt__ImagingSettings20* pSettings = stSettings.ImagingSettings;
    if (pSettings == nullptr) {
      record->Valid = 0;
      return 1;
    }
    ChromaStruct& stChroma = record->Chroma[nChannel];
    ChromaSecStruct& stSection = stChroma.ChromaSec[0];
    if (pSettings->Brightness != nullptr) {
      stSection.Brightness = ToRecordScale(*pSettings->Brightness,
                                           pRanges != nullptr ? pRanges->Brightness : nullptr, 255);
    }
    if (pSettings->Contrast != nullptr) {
      stSection.Contrast = ToRecordScale(*pSettings->Contrast,
                                         pRanges != nullptr ? pRanges->Contrast : nullptr, 127);
    }
    if (pSettings->ColorSaturation != nullptr) {
      stSection.Saturation = ToRecordScale(
          *pSettings->ColorSaturation, pRanges != nullptr ? pRanges->ColorSaturation : nullptr, 127);
    }
    stChroma.Valid = 1;
    stSection.Valid = 1;
  }
  record->Valid = 1;
  return 0;
}

// ----- video encoders

void FillCompressInfo(CompressInfoStruct& stInfo, const tt__VideoEncoderConfiguration& stEncoder) {
  if (stEncoder.Resolution != nullptr) {
    const int nRow = FindResolution(kResolutionIndexTable, stEncoder.Resolution->Width,
                                    stEncoder.Resolution->Height);
    if (nRow >= 0) stInfo.Resolution = nRow;
  }
  if (stEncoder.RateControl != nullptr) {
    stInfo.VideoFrameRate = stEncoder.RateControl->FrameRateLimit;
    stInfo.VideoBitrateH = stEncoder.RateControl->BitrateLimit;
  }
  stInfo.Valid = 1;
}

int ReadCompress(tagConfigCall& call, uint8_t* pArea) {
  CRecordCopy<CompressCfgStruct> record(pArea);
  for (int nChannel = 0; nChannel < ChannelCount(call); ++nChannel) {
    CompressChannelStruct& stEntry = record->CompressChannel[nChannel];
    char acToken[kTokenCapacity] = {};
    call.client.GetChannelProfile(nChannel, 0, TOKEN_VIDEO_ENCODER, acToken);
    if (acToken[0] == '\0') break;
    _trt__GetVideoEncoderConfigurationResponse stMain;
    if (GetEncoder(call, acToken, stMain, call.pszFunction) != 0) return 1;
    stEntry.Valid = 1;
    stEntry.CompressCapability.Valid = 1;
    if (stMain.Configuration != nullptr) FillCompressInfo(stEntry.RecordPara[0], *stMain.Configuration);
    stEntry.RecordPara[0].Valid = 1;

    MediaBindingProxy proxy(call.pSoap);
    _trt__GetVideoEncoderConfigurationOptions stOptionsRequest;
    std::string strToken = acToken;
    stOptionsRequest.ConfigurationToken = &strToken;
    _trt__GetVideoEncoderConfigurationOptionsResponse stOptions;
    const char* pszUrl = call.client.GetMediaServiceAddress();
    if (Send(call, __LINE__, [&] {
          return proxy.GetVideoEncoderConfigurationOptions(pszUrl, nullptr, &stOptionsRequest,
                                                           stOptions);
        }) != 0) {
      return 1;
    }
    std::size_t available = 0;
    if (stOptions.Options != nullptr && stOptions.Options->H264 != nullptr) {
      const std::vector<tt__VideoResolution*>& vecSizes = stOptions.Options->H264->ResolutionsAvailable;
      available = vecSizes.size();
      for (const tt__VideoResolution* pSize : vecSizes) {
        if (pSize == nullptr) continue;
        const int nBit = FindResolution(kResolutionCapabilityTable, pSize->Width, pSize->Height);
        if (nBit >= 0) {
          stEntry.CompressCapability.StreamFormatCap =
              static_cast<int32_t>(static_cast<uint32_t>(stEntry.CompressCapability.StreamFormatCap) |
                                   (1u << nBit));
        }
      }
    }
    OnvifLog("%s,%d,size:%d,dwResolutionCap:0x%x\n", call.pszFunction, __LINE__,
             static_cast<int>(available),
             static_cast<unsigned>(stEntry.CompressCapability.StreamFormatCap));

    call.client.GetChannelProfile(nChannel, 1, TOKEN_VIDEO_ENCODER, acToken);
    if (acToken[0] == '\0') break;
    _trt__GetVideoEncoderConfigurationResponse stSub;
    // A sub stream the device cannot describe is left out; the third stream still follows.
    if (GetEncoder(call, acToken, stSub, nullptr) == 0 && stSub.Configuration != nullptr) {
      AuxCompressInfoStruct& stAux = stEntry.AuxCompressInfo;
      if (stSub.Configuration->RateControl != nullptr) {
        stAux.VideoFrameRate = stSub.Configuration->RateControl->FrameRateLimit;
        stAux.VideoBitrate = stSub.Configuration->RateControl->BitrateLimit;
      }
      stAux.Valid = 1;
      stEntry.Valid = 1;
    }

    call.client.GetChannelProfile(nChannel, 2, TOKEN_VIDEO_ENCODER, acToken);
    if (acToken[0] == '\0') break;
    _trt__GetVideoEncoderConfigurationResponse stThird;
    if (GetEncoder(call, acToken, stThird, call.pszFunction) != 0) return 1;
    if (stThird.Configuration != nullptr) {
      FillCompressInfo(record->VGANetCfg.VGANet[nChannel], *stThird.Configuration);
    }
    record->VGANetCfg.VGANet[nChannel].Valid = 1;
    record->VGANetCfg.Valid = 1;
  }
  record->Valid = 1;
  return 0;
}

// ----- the clock, users, device information and identity

int GetDateAndTime(tagConfigCall& call, _tds__GetSystemDateAndTimeResponse& stAnswer) {
  DeviceBindingProxy proxy(call.pSoap);
  _tds__GetSystemDateAndTime stRequest;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  return Send(call, __LINE__,
              [&] { return proxy.GetSystemDateAndTime(pszUrl, nullptr, &stRequest, stAnswer); });
}

std::optional<tagCalendarTime> CalendarOf(const tt__DateTime* pTime) {
  if (pTime == nullptr || pTime->Date == nullptr || pTime->Time == nullptr) return std::nullopt;
  return tagCalendarTime{pTime->Date->Year, pTime->Date->Month,  pTime->Date->Day,
                         pTime->Time->Hour, pTime->Time->Minute, pTime->Time->Second};
}

// The device's local time; a device that names only its UTC time gets it converted with the
// session's time zone, the one a clock write uses. Neither: the record is left as it was, 1.
int ReadTime(tagConfigCall& call, uint8_t* pArea) {
  CRecordCopy<TimeStruct> record(pArea);
  _tds__GetSystemDateAndTimeResponse stAnswer;
  if (GetDateAndTime(call, stAnswer) != 0) return 1;
  const tt__SystemDateTime* pClock = stAnswer.SystemDateAndTime;
  std::optional<tagCalendarTime> local = pClock != nullptr ? CalendarOf(pClock->LocalDateTime)
                                                           : std::nullopt;
  if (!local.has_value() && pClock != nullptr) {
    if (std::optional<tagCalendarTime> utc = CalendarOf(pClock->UTCDateTime)) {
      local = Application::ZoneUtcToLocal(call.client.User().TimeZone().Setting(), *utc);
    }
  }
  if (!local.has_value()) {
    ONVIF_LOG_VALUE_FAILED_AS(call.pszFunction, "LocalDateTime");
    return 1;
  }
  record->Year = local->nYear;
  record->Month = local->nMonth;
  record->Day = local->nDay;
  record->Hour = local->nHour;
  record->Minute = local->nMinute;
  record->Second = local->nSecond;
  return 0;
}

int ReadUsers(tagConfigCall& call, uint8_t* pArea) {
  CRecordCopy<UserCfgStruct> record(pArea);
  DeviceBindingProxy proxy(call.pSoap);
  _tds__GetUsers stRequest;
  _tds__GetUsersResponse stAnswer;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  if (Send(call, __LINE__,
           [&] { return proxy.GetUsers(pszUrl, nullptr, &stRequest, stAnswer); }) != 0) {
    return 1;
  }
  int nEntry = 0;
  for (const tt__User* pUser : stAnswer.User) {
    if (nEntry >= kUserEntries) break;
    // An entry without the user name the schema requires names nobody: it is skipped, never
    // given an entry (and rights) of its own.
    if (pUser == nullptr || pUser->Username.empty()) {
      ONVIF_LOG_TEXT_AS(call.pszFunction, "a user entry without a name is skipped");
      continue;
    }
    // Nor is an entry without the level the schema requires given one: it is skipped too.
    if (pUser->UserLevel == nullptr) {
      ONVIF_LOG_TEXT_AS(call.pszFunction, "a user entry without a level is skipped");
      continue;
    }
    UserStruct& stEntry = record->User[nEntry++];
    stEntry.Valid = 1;
    // ONVIF hands out no passwords: the record's password stays as it was.
    CopyText(stEntry.UserName, pUser->Username);
    RightsOfLevel(static_cast<int>(*pUser->UserLevel), stEntry.UserRight);
  }
  record->Valid = 1;
  return 0;
}

int ReadDeviceInfo(tagConfigCall& call, uint8_t* pArea) {
  CRecordCopy<DeviceInfoStruct> record(pArea);
  DeviceBindingProxy proxy(call.pSoap);
  _tds__GetDeviceInformation stRequest;
  _tds__GetDeviceInformationResponse stAnswer;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  if (Send(call, __LINE__, [&] {
        return proxy.GetDeviceInformation(pszUrl, nullptr, &stRequest, stAnswer);
      }) != 0) {
    return 1;
  }
  record->Valid = 1;
  // The serial number is read as hexadecimal digits, as the devices' own tools show it.
  unsigned long ulSerial = 0;
  if (std::sscanf(stAnswer.SerialNumber.c_str(), "%lxu", &ulSerial) == 1) {
    record->SerialNum = static_cast<uint32_t>(ulSerial);
  }
  // What the record has room for comes from the answer: the model as the type name, the
  // firmware and hardware versions (the record has no field for the manufacturer).
  record->DspVersion[0] = '\0';
  CopyText(record->TypeName, stAnswer.Model);
  CopyText(record->HardwareVersion, stAnswer.HardwareId);
  CopyText(record->SoftwareVersion, stAnswer.FirmwareVersion);
  return 0;
}

int ReadDeviceSettings(tagConfigCall& call, uint8_t* pArea) {
  CRecordCopy<DeviceCfgStruct> record(pArea);
  _tds__GetSystemDateAndTimeResponse stAnswer;
  if (GetDateAndTime(call, stAnswer) != 0) return 1;
  record->Valid = 1;
  record->DST.Valid = 1;
  if (stAnswer.SystemDateAndTime != nullptr) {
    record->DST.EnableDST = stAnswer.SystemDateAndTime->DaylightSavings ? 1 : 0;
  }
  return 0;
}

int ReadDeviceIdentity(tagConfigCall& call, uint8_t* pArea) {
  CRecordCopy<DeviceIdentityStruct> record(pArea);
  record->Valid = 1;
  record->IdentityValid = 1;
  CopyText(record->DeviceIdentity, call.client.GetDeviceIdentity());
  return 0;
}

}  // namespace

int GetInterfaces(tagConfigCall& call, std::vector<tt__NetworkInterface*>& vecInterfaces) {
  DeviceBindingProxy proxy(call.pSoap);
  _tds__GetNetworkInterfaces stRequest;
  _tds__GetNetworkInterfacesResponse stAnswer;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  if (Send(call, __LINE__, [&] {
        return proxy.GetNetworkInterfaces(pszUrl, nullptr, &stRequest, stAnswer);
      }) != 0) {
    return 1;
  }
  vecInterfaces = stAnswer.NetworkInterfaces;
  return 0;
}

int GetEncoder(tagConfigCall& call, const char* pszToken,
               _trt__GetVideoEncoderConfigurationResponse& stAnswer, const char* pszFailedAs) {
  ONVIF_LOG_LABEL_TEXT_AS(call.pszFunction, "trt__GetVideoEncoderConfiguration", pszToken);
  MediaBindingProxy proxy(call.pSoap);
  _trt__GetVideoEncoderConfiguration stRequest;
  stRequest.ConfigurationToken = pszToken;
  const char* pszUrl = call.client.GetMediaServiceAddress();
  if (call.client.PrepareSoap(call.pSoap) == nullptr ||
      SoapStack::CallWithHttpDigest(call.pSoap, [&] {
        return proxy.GetVideoEncoderConfiguration(pszUrl, nullptr, &stRequest, stAnswer);
      }) != 0) {
    Application::LogSoapError(call.pszFunction, __LINE__, call.pSoap);
    if (pszFailedAs != nullptr) ONVIF_LOG_FAILED_AS(pszFailedAs);
    return 1;
  }
  return 0;
}

int GetImaging(tagConfigCall& call, const char* pszVideoSource, _timg__GetOptionsResponse& stOptions,
               _timg__GetImagingSettingsResponse& stSettings) {
  ImagingBindingProxy proxy(call.pSoap);
  const char* pszUrl = call.client.GetImagingServiceAddress();
  _timg__GetOptions stOptionsRequest;
  stOptionsRequest.VideoSourceToken = pszVideoSource;
  if (Send(call, __LINE__, [&] {
        return proxy.GetOptions(pszUrl, nullptr, &stOptionsRequest, stOptions);
      }) != 0) {
    return 1;
  }
  _timg__GetImagingSettings stSettingsRequest;
  stSettingsRequest.VideoSourceToken = pszVideoSource;
  return Send(call, __LINE__, [&] {
    return proxy.GetImagingSettings(pszUrl, nullptr, &stSettingsRequest, stSettings);
  });
}

int ReadConfig(tagConfigCall& call, uint32_t dwCommand, uint32_t dwAssist, uint8_t* pRecord) {
  if (dwCommand == 101) return ReadNetwork(call, dwAssist, pRecord);
  if (dwCommand == 103) return ReadNetManager(call, dwAssist, pRecord);
  if (dwAssist != KESTO_CFG_WHOLE_BLOCK) return 0;
  switch (dwCommand) {
    case 105:
      return ReadPicture(call, pRecord);
    case 107:
      return ReadCompress(call, pRecord);
    case 111:
      return ReadTime(call, pRecord);
    case 121:
      return ReadUsers(call, pRecord);
    case 123:
      return ReadDeviceInfo(call, pRecord);
    case 125:
      return ReadDeviceSettings(call, pRecord);
    case ONVIF_CFG_DEVICE_IDENTITY:
      return ReadDeviceIdentity(call, pRecord);
    default:
      return 0;
  }
}

}  // namespace CommandInfo
