// The configuration writes by id and assist: which fields of the caller's record go into which
// ONVIF device (tds), media (trt) and imaging (timg) requests, in which order, and when a write is
// refused. A write only reads the record. Each failed request ends the write with 1 after its log
// line; the requests sent before it stay applied on the device. Values no device can take are
// refused with 4 before anything is sent. One of the library's few files that parse the generated
// bindings.

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "CSessionTimeZone.h"
#include "ConfigCall.h"
#include "ConfigOperations.h"
#include "ConfigTables.h"
#include "ProfileTokens.h"
#include "soapDeviceBindingProxy.h"
#include "soapImagingBindingProxy.h"
#include "soapMediaBindingProxy.h"

namespace CommandInfo {

namespace {

using Application::kTokenCapacity;
using Application::TOKEN_VIDEO_ENCODER;
using Application::TOKEN_VIDEO_SOURCE;

constexpr int kBadArgument = 4;
constexpr int kUserEntries = 16;

// The namespaces of a clock write: its request declares these six only (the SOAP 1.2 envelope and
// encoding, the device service, the ONVIF schema, WS-Security's secext and utility).
const struct Namespace kClockNamespaces[] = {
    {"SOAP-ENV", "http://www.w3.org/2003/05/soap-envelope", nullptr, nullptr},
    {"SOAP-ENC", "http://www.w3.org/2003/05/soap-encoding", nullptr, nullptr},
    {"tds", "http://www.onvif.org/ver10/device/wsdl", nullptr, nullptr},
    {"tt", "http://www.onvif.org/ver10/schema", nullptr, nullptr},
    {"wsse", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd",
     nullptr, nullptr},
    {"wsu", "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd",
     nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr}};

// ----- the network block

// An interface part's manual address: the address and the prefix length of its mask.
struct tagManualAddress {
  std::string strAddress;
  int nPrefix = 0;
};

// The manual address of a NetEth part; empty when its mask names no network (not a dotted mask,
// or ones that are not contiguous): such a mask is refused, never sent as some other prefix.
std::optional<tagManualAddress> ManualAddressOf(const NetEthStruct& stEth) {
  const std::optional<int> prefix = MaskPrefix(stEth.SubnetMask, sizeof stEth.SubnetMask);
  if (!prefix.has_value()) return std::nullopt;
  return tagManualAddress{FieldText(stEth.IPAddress), *prefix};
}

int SetInterface(tagConfigCall& call, const std::string& strToken,
                 tt__NetworkInterfaceSetConfiguration& stSetting) {
  DeviceBindingProxy proxy(call.pSoap);
  _tds__SetNetworkInterfaces stRequest;
  stRequest.InterfaceToken = strToken;
  stRequest.NetworkInterface = &stSetting;
  _tds__SetNetworkInterfacesResponse stAnswer;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  return Send(call, __LINE__,
              [&] { return proxy.SetNetworkInterfaces(pszUrl, nullptr, &stRequest, stAnswer); });
}

int SetManualAddress(tagConfigCall& call, const std::string& strToken,
                     const tagManualAddress& stAddress) {
  tt__PrefixedIPv4Address stManual;
  stManual.Address = stAddress.strAddress;
  stManual.PrefixLength = stAddress.nPrefix;
  tt__IPv4NetworkInterfaceSetConfiguration stIPv4;
  stIPv4.Manual.push_back(&stManual);
  tt__NetworkInterfaceSetConfiguration stSetting;
  stSetting.IPv4 = &stIPv4;
  return SetInterface(call, strToken, stSetting);
}

// The default gateway; an empty field (a camera without one, as a read gives it) is left out and
// sends nothing.
int SetGateway(tagConfigCall& call, const char (&acGateway)[16]) {
  if (FieldText(acGateway).empty()) return 0;
  DeviceBindingProxy proxy(call.pSoap);
  _tds__SetNetworkDefaultGateway stRequest;
  stRequest.IPv4Address.push_back(FieldText(acGateway));
  _tds__SetNetworkDefaultGatewayResponse stAnswer;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  return Send(call, __LINE__, [&] {
    return proxy.SetNetworkDefaultGateway(pszUrl, nullptr, &stRequest, stAnswer);
  });
}

// The token of the interface a rule picks; empty (logged) when the device has none.
std::optional<std::string> InterfaceToken(tagConfigCall& call, const char* pszName,
                                          std::size_t index) {
  std::vector<tt__NetworkInterface*> vecInterfaces;
  if (GetInterfaces(call, vecInterfaces) != 0) return std::nullopt;
  const int nPicked = PickInterface(vecInterfaces, pszName, index);
  if (nPicked < 0) {
    ONVIF_LOG_VALUE_FAILED_AS(call.pszFunction, pszName);
    return std::nullopt;
  }
  return vecInterfaces[static_cast<std::size_t>(nPicked)]->token;
}

// The DHCP switch of the wired interface, sent only when it differs from the device's.
int WriteDhcp(tagConfigCall& call, const DHCPCfgStruct& stDhcp) {
  std::vector<tt__NetworkInterface*> vecInterfaces;
  if (GetInterfaces(call, vecInterfaces) != 0) return 1;
  const int nPicked = PickInterface(vecInterfaces, "eth0", 0);
  if (nPicked < 0) {
    ONVIF_LOG_VALUE_FAILED_AS(call.pszFunction, "eth0");
    return 1;
  }
  const tt__NetworkInterface& stInterface = *vecInterfaces[static_cast<std::size_t>(nPicked)];
  bool bDhcp = stDhcp.DhcpEnable != 0;
  // An interface that shows no IPv4 configuration is sent the switch.
  if (stInterface.IPv4 != nullptr && stInterface.IPv4->Config != nullptr &&
      stInterface.IPv4->Config->DHCP == bDhcp) {
    return 0;
  }
  tt__IPv4NetworkInterfaceSetConfiguration stIPv4;
  stIPv4.DHCP = &bDhcp;
  tt__NetworkInterfaceSetConfiguration stSetting;
  stSetting.IPv4 = &stIPv4;
  return SetInterface(call, stInterface.token, stSetting);
}

// The servers a DNS part names: an empty field names none.
std::vector<std::string> DnsServers(const DNSCfgStruct& stDns) {
  std::vector<std::string> vecServers;
  for (const std::string& strServer : {FieldText(stDns.PrimaryDNS), FieldText(stDns.SecondaryDNS)}) {
    if (!strServer.empty()) vecServers.push_back(strServer);
  }
  return vecServers;
}

// Manual DNS servers: FromDHCP is false, since the servers sent are the ones to use. A part that
// names no server is refused before anything is sent: the camera would be left without any; one
// that names the servers the camera last said it takes from DHCP sends nothing.
int WriteDns(tagConfigCall& call, const DNSCfgStruct& stDns) {
  std::vector<std::string> vecServers = DnsServers(stDns);
  if (vecServers.empty()) {
    ONVIF_LOG_VALUE_FAILED_AS(call.pszFunction, "DNSCfg");
    return kBadArgument;
  }
  // The servers the camera takes from DHCP, written back as they were read: the camera stays on
  // DHCP (as manual servers they would stop following its DHCP server).
  if (vecServers == call.client.DnsFromDhcp()) return 0;
  std::vector<tt__IPAddress> vecAddresses(vecServers.size());
  _tds__SetDNS stRequest;
  stRequest.FromDHCP = false;
  for (std::size_t i = 0; i < vecServers.size(); ++i) {
    vecAddresses[i].Type = tt__IPType::IPv4;
    vecAddresses[i].IPv4Address = &vecServers[i];
    stRequest.DNSManual.push_back(&vecAddresses[i]);
  }
  DeviceBindingProxy proxy(call.pSoap);
  _tds__SetDNSResponse stAnswer;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  return Send(call, __LINE__,
              [&] { return proxy.SetDNS(pszUrl, nullptr, &stRequest, stAnswer); });
}

// The first account as the device's dynamic DNS: its name is user name "." domain, its interval
// the TTL in milliseconds; an enabled account is one the device updates itself (ClientUpdates),
// a disabled one is NoUpdate. The account's password has no place in ONVIF and is neither sent
// nor logged.
int WriteDynamicDns(tagConfigCall& call, const DDNSCfgStruct& stDdns) {
  const DDNSStruct& stFirst = stDdns.DDNS[0];
  std::string strName = FieldText(stFirst.UserName) + "." + FieldText(stFirst.DomainName);
  std::string strTtl = DurationText(stFirst.AutoRegIntervals);
  _tds__SetDynamicDNS stRequest;
  stRequest.Type = stFirst.DdnsEnable != 0 ? tt__DynamicDNSType::ClientUpdates
                                           : tt__DynamicDNSType::NoUpdate;
  stRequest.Name = &strName;
  stRequest.TTL = &strTtl;
  DeviceBindingProxy proxy(call.pSoap);
  _tds__SetDynamicDNSResponse stAnswer;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  return Send(call, __LINE__,
              [&] { return proxy.SetDynamicDNS(pszUrl, nullptr, &stRequest, stAnswer); });
}

// A service on port 0 listens nowhere: refused before anything is sent.
int WriteProtocol(tagConfigCall& call, tt__NetworkProtocolType eName, bool bEnabled, int nPort) {
  if (nPort == 0) {
    ONVIF_LOG_VALUE_FAILED_AS(call.pszFunction, "Port");
    return kBadArgument;
  }
  tt__NetworkProtocol stProtocol;
  stProtocol.Name = eName;
  stProtocol.Enabled = bEnabled;
  stProtocol.Port.push_back(nPort);
  _tds__SetNetworkProtocols stRequest;
  stRequest.NetworkProtocols.push_back(&stProtocol);
  DeviceBindingProxy proxy(call.pSoap);
  _tds__SetNetworkProtocolsResponse stAnswer;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  return Send(call, __LINE__, [&] {
    return proxy.SetNetworkProtocols(pszUrl, nullptr, &stRequest, stAnswer);
  });
}

int WriteHttp(tagConfigCall& call, const HttpCfgStruct& stHttp) {
  return WriteProtocol(call, tt__NetworkProtocolType::HTTP, stHttp.Reserved != 0, stHttp.HttpPort);
}

int WriteRtsp(tagConfigCall& call, const ListenPortCfgStruct& stPorts) {
  return WriteProtocol(call, tt__NetworkProtocolType::RTSP, true, stPorts.LocalRTPPort);
}

// The wired interface: the gateway first, then the address.
int WriteWired(tagConfigCall& call, const NetEthStruct& stEth, const tagManualAddress& stAddress) {
  const std::optional<std::string> token = InterfaceToken(call, "eth0", 0);
  if (!token.has_value()) return 1;
  if (SetGateway(call, stEth.Gateway) != 0) return 1;
  return SetManualAddress(call, *token, stAddress);
}

// The wireless interface: the address first, then the gateway.
int WriteWireless(tagConfigCall& call, const NetEthStruct& stEth,
                  const tagManualAddress& stAddress) {
  const std::optional<std::string> token = InterfaceToken(call, "ra0", 1);
  if (!token.has_value()) return 1;
  if (SetManualAddress(call, *token, stAddress) != 0) return 1;
  return SetGateway(call, stEth.Gateway);
}

int WriteWholeNetwork(tagConfigCall& call, const NetCfgStruct& stNet) {
  // Both masks, the DNS servers and the ports are looked at before anything is sent.
  std::optional<tagManualAddress> wired, wireless;
  if (stNet.NetEth.Valid != 0 && !(wired = ManualAddressOf(stNet.NetEth))) return kBadArgument;
  if (stNet.WIFINetEth.Valid != 0 && !(wireless = ManualAddressOf(stNet.WIFINetEth))) {
    return kBadArgument;
  }
  if ((stNet.DNSCfg.Valid != 0 && DnsServers(stNet.DNSCfg).empty()) ||
      (stNet.HttpCfg.Valid != 0 && stNet.HttpCfg.HttpPort == 0) ||
      (stNet.ListenPortCfg.Valid != 0 && stNet.ListenPortCfg.LocalRTPPort == 0)) {
    ONVIF_LOG_VALUE_FAILED_AS(call.pszFunction, "NetCfgStruct");
    return kBadArgument;
  }
  // The DHCP part writes the wired interface's DHCP switch, as the single part does.
  if (stNet.DHCPCfg.Valid != 0 && WriteDhcp(call, stNet.DHCPCfg) != 0) return 1;
  if (stNet.NetEth.Valid != 0) {
    std::vector<tt__NetworkInterface*> vecInterfaces;
    if (GetInterfaces(call, vecInterfaces) != 0) {
      ONVIF_LOG_LABEL_TEXT_AS(call.pszFunction, "url", call.client.GetDeviceServiceAddress());
      return 1;
    }
    const int nPicked = PickInterface(vecInterfaces, "eth0", 0);
    if (nPicked < 0) {
      ONVIF_LOG_VALUE_FAILED_AS(call.pszFunction, "eth0");
      return 1;
    }
    if (SetManualAddress(call, vecInterfaces[static_cast<std::size_t>(nPicked)]->token, *wired) !=
            0 ||
        SetGateway(call, stNet.NetEth.Gateway) != 0) {
      return 1;
    }
  }
  if (stNet.DNSCfg.Valid != 0 && WriteDns(call, stNet.DNSCfg) != 0) return 1;
  if (stNet.DDNSCfg.Valid != 0 && WriteDynamicDns(call, stNet.DDNSCfg) != 0) return 1;
  if (stNet.HttpCfg.Valid != 0 && WriteHttp(call, stNet.HttpCfg) != 0) return 1;
  if (stNet.ListenPortCfg.Valid != 0 && WriteRtsp(call, stNet.ListenPortCfg) != 0) return 1;
  if (stNet.WIFINetEth.Valid != 0 && WriteWireless(call, stNet.WIFINetEth, *wireless) != 0) {
    return 1;
  }
  return 0;
}

int WriteNetwork(tagConfigCall& call, uint32_t dwAssist, const uint8_t* pArea) {
  switch (dwAssist) {
    case 0x1:
      return WriteDhcp(call, *CRecordCopy<DHCPCfgStruct>(pArea));
    case 0x4:
    case 0x800: {
      CRecordCopy<NetEthStruct> record(pArea);
      const std::optional<tagManualAddress> address = ManualAddressOf(*record);
      if (!address.has_value()) return kBadArgument;
      return dwAssist == 0x4 ? WriteWired(call, *record, *address)
                             : WriteWireless(call, *record, *address);
    }
    case 0x20:
      return WriteDns(call, *CRecordCopy<DNSCfgStruct>(pArea));
    case 0x40:
      return WriteDynamicDns(call, *CRecordCopy<DDNSCfgStruct>(pArea));
    case 0x80:
      return WriteHttp(call, *CRecordCopy<HttpCfgStruct>(pArea));
    case 0x100:
      return WriteRtsp(call, *CRecordCopy<ListenPortCfgStruct>(pArea));
    case KESTO_CFG_WHOLE_BLOCK:
      return WriteWholeNetwork(call, *CRecordCopy<NetCfgStruct>(pArea));
    default:
      return 0;
  }
}

// ----- NTP

// A manual NTP server: FromDHCP is false, since the server sent is the one to use.
int WriteNtp(tagConfigCall& call, const NetNTPStruct& stNtp) {
  std::string strAddress = FieldText(stNtp.NtpHostAddress);
  tt__NetworkHost stHost;
  stHost.Type = tt__NetworkHostType::IPv4;
  stHost.IPv4Address = &strAddress;
  _tds__SetNTP stRequest;
  stRequest.FromDHCP = false;
  stRequest.NTPManual.push_back(&stHost);
  DeviceBindingProxy proxy(call.pSoap);
  _tds__SetNTPResponse stAnswer;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  return Send(call, __LINE__,
              [&] { return proxy.SetNTP(pszUrl, nullptr, &stRequest, stAnswer); });
}

int WriteNetManager(tagConfigCall& call, uint32_t dwAssist, const uint8_t* pArea) {
  if (dwAssist == 0x8) {
    CRecordCopy<NetNTPStruct> record(pArea);
    if (record->Valid == 0) return 1;
    return WriteNtp(call, *record);
  }
  if (dwAssist == KESTO_CFG_WHOLE_BLOCK) {
    CRecordCopy<NetManagerStruct> record(pArea);
    if (record->Valid == 0 || record->NetNTP.Valid == 0) return 1;
    return WriteNtp(call, record->NetNTP);
  }
  return 0;
}

// ----- picture colours

// A record value (0 to nScale, as a read gives it) on the device's range. A value that reads the
// same as the device's current one keeps the current one exactly: a write of brightness alone
// leaves contrast and saturation where they were, whatever the steps of the two scales.
float FromRecordScale(int32_t nValue, const tt__FloatRange* pRange, int nScale,
                      const float* pfCurrent) {
  tagPictureScale stScale;
  stScale.nScale = nScale;
  if (pRange != nullptr) stScale = {true, pRange->Min, pRange->Max, nScale};
  if (pfCurrent != nullptr && PictureToRecord(*pfCurrent, stScale) == nValue) return *pfCurrent;
  return PictureFromRecord(nValue, stScale);
}

int WritePicture(tagConfigCall& call, const uint8_t* pArea) {
  CRecordCopy<PicCfgStruct> record(pArea);
  for (int nChannel = 0; nChannel < ChannelCount(call); ++nChannel) {
    const ChromaStruct& stChroma = record->Chroma[nChannel];
    const ChromaSecStruct& stSection = stChroma.ChromaSec[0];
    if (stChroma.Valid == 0 || stSection.Valid == 0) continue;
    char acSource[kTokenCapacity] = {};
    call.client.GetChannelProfile(nChannel, 0, TOKEN_VIDEO_SOURCE, acSource);
    _timg__GetOptionsResponse stOptions;
    _timg__GetImagingSettingsResponse stSettings;
    if (GetImaging(call, acSource, stOptions, stSettings) != 0) return 1;
    // Without the current settings there is nothing to keep the other values from.
    if (stSettings.ImagingSettings == nullptr) {
      ONVIF_LOG_VALUE_FAILED_AS(call.pszFunction, "ImagingSettings");
      return 1;
    }
    const tt__ImagingOptions20* pRanges = stOptions.ImagingOptions;
    tt__ImagingSettings20 stNew;
    stNew.Focus = stSettings.ImagingSettings->Focus;
    // The camera's sharpness goes back as it is: a camera may reset a value the request leaves out.
    stNew.Sharpness = stSettings.ImagingSettings->Sharpness;
    stNew.IrCutFilter = stSettings.ImagingSettings->IrCutFilter;
    stNew.Extension = stSettings.ImagingSettings->Extension;
    const tt__ImagingSettings20& stCurrent = *stSettings.ImagingSettings;
    float fBrightness =
        FromRecordScale(stSection.Brightness, pRanges != nullptr ? pRanges->Brightness : nullptr,
                        255, stCurrent.Brightness);
    float fContrast = FromRecordScale(stSection.Contrast,
                                      pRanges != nullptr ? pRanges->Contrast : nullptr, 127,
                                      stCurrent.Contrast);
    float fSaturation = FromRecordScale(
        stSection.Saturation, pRanges != nullptr ? pRanges->ColorSaturation : nullptr, 127,
        stCurrent.ColorSaturation);
    stNew.Brightness = &fBrightness;
    stNew.Contrast = &fContrast;
    stNew.ColorSaturation = &fSaturation;
    _timg__SetImagingSettings stRequest;
    stRequest.VideoSourceToken = acSource;
    stRequest.ImagingSettings = &stNew;
    ImagingBindingProxy proxy(call.pSoap);
    _timg__SetImagingSettingsResponse stAnswer;
    const char* pszUrl = call.client.GetImagingServiceAddress();
    if (Send(call, __LINE__, [&] {
          return proxy.SetImagingSettings(pszUrl, nullptr, &stRequest, stAnswer);
        }) != 0) {
      return 1;
    }
  }
  return 0;
}

// ----- video encoders

constexpr const char* kGetCompressConfig = "CommandInfo::CConfigInfo::GetCompressConfig";

bool IsResolutionRow(int32_t nRow) { return nRow >= 0 && nRow < kResolutionRows; }

// The device's current configuration of an encoder, sent back with ForcePersistence and the
// record's rate control; the resolution is the record's row when one is given, else the device's.
int WriteEncoder(tagConfigCall& call, const char* pszToken, int32_t nFrameRate, int32_t nBitrate,
                 std::optional<int32_t> resolutionRow) {
  _trt__GetVideoEncoderConfigurationResponse stCurrent;
  if (GetEncoder(call, pszToken, stCurrent, kGetCompressConfig) != 0) return 1;
  if (stCurrent.Configuration == nullptr) {
    ONVIF_LOG_FAILED_AS(kGetCompressConfig);
    return 1;
  }
  const tt__VideoEncoderConfiguration& stOld = *stCurrent.Configuration;
  tt__VideoEncoderConfiguration stNew;
  stNew.Name = stOld.Name;
  stNew.UseCount = stOld.UseCount;
  stNew.token = stOld.token;
  stNew.Encoding = stOld.Encoding;
  stNew.Quality = stOld.Quality;
  stNew.SessionTimeout = stOld.SessionTimeout;
  stNew.MPEG4 = stOld.MPEG4;
  stNew.H264 = stOld.H264;
  stNew.Multicast = stOld.Multicast;
  tt__VideoResolution stResolution;
  if (resolutionRow.has_value()) {
    stResolution.Width = kResolutionIndexTable[*resolutionRow].nWidth;
    stResolution.Height = kResolutionIndexTable[*resolutionRow].nHeight;
    stNew.Resolution = &stResolution;
  } else {
    stNew.Resolution = stOld.Resolution;
  }
  tt__VideoRateControl stRate;
  stRate.FrameRateLimit = nFrameRate;
  // The record holds no encoding interval: the camera's own goes back (1, every frame, when it
  // names none); 0 lies outside every camera's options.
  stRate.EncodingInterval = 1;
  if (stOld.RateControl != nullptr && stOld.RateControl->EncodingInterval >= 1) {
    stRate.EncodingInterval = stOld.RateControl->EncodingInterval;
  }
  stRate.BitrateLimit = nBitrate;
  stNew.RateControl = &stRate;
  _trt__SetVideoEncoderConfiguration stRequest;
  stRequest.Configuration = &stNew;
  stRequest.ForcePersistence = true;
  MediaBindingProxy proxy(call.pSoap);
  _trt__SetVideoEncoderConfigurationResponse stAnswer;
  const char* pszUrl = call.client.GetMediaServiceAddress();
  return Send(call, __LINE__, [&] {
    return proxy.SetVideoEncoderConfiguration(pszUrl, nullptr, &stRequest, stAnswer);
  });
}

// The third stream's resolution as the bounds of the channel's video source configuration.
int WriteSourceBounds(tagConfigCall& call, int nChannel, const char* pszSource,
                      const tagResolution& stBounds) {
  MediaBindingProxy proxy(call.pSoap);
  _trt__GetVideoSourceConfigurations stListRequest;
  _trt__GetVideoSourceConfigurationsResponse stList;
  const char* pszUrl = call.client.GetMediaServiceAddress();
  if (Send(call, __LINE__, [&] {
        return proxy.GetVideoSourceConfigurations(pszUrl, nullptr, &stListRequest, stList);
      }) != 0) {
    return 1;
  }
  // The configuration of channel n is entry n of the list; a list without it names none to set.
  if (static_cast<std::size_t>(nChannel) >= stList.Configurations.size() ||
      stList.Configurations[static_cast<std::size_t>(nChannel)] == nullptr) {
    ONVIF_LOG_LABEL_NUMBER_AS(call.pszFunction, "VideoSourceConfigurations", stList.Configurations.size());
    return 1;
  }
  const tt__VideoSourceConfiguration& stOld = *stList.Configurations[static_cast<std::size_t>(nChannel)];
  tt__VideoSourceConfiguration stNew;
  stNew.Name = stOld.Name;
  stNew.UseCount = stOld.UseCount;
  stNew.token = stOld.token;
  stNew.SourceToken = pszSource;
  tt__IntRectangle stRectangle;
  stRectangle.x = 0;
  stRectangle.y = 0;
  stRectangle.width = stBounds.nWidth;
  stRectangle.height = stBounds.nHeight;
  stNew.Bounds = &stRectangle;
  _trt__SetVideoSourceConfiguration stRequest;
  stRequest.Configuration = &stNew;
  stRequest.ForcePersistence = true;
  _trt__SetVideoSourceConfigurationResponse stAnswer;
  return Send(call, __LINE__, [&] {
    return proxy.SetVideoSourceConfiguration(pszUrl, nullptr, &stRequest, stAnswer);
  });
}

// Each channel writes the stream entries of its own record entry: the main stream when valid,
// else the sub stream, else the third stream; then the third streams' sizes go to the video
// sources. A resolution row outside the table is refused before anything is sent.
int WriteCompress(tagConfigCall& call, const uint8_t* pArea) {
  CRecordCopy<CompressCfgStruct> record(pArea);
  const int nChannels = ChannelCount(call);
  const bool bThirdStreams = record->VGANetCfg.Valid != 0;
  for (int nChannel = 0; nChannel < nChannels; ++nChannel) {
    const CompressChannelStruct& stEntry = record->CompressChannel[nChannel];
    const CompressInfoStruct& stThird = record->VGANetCfg.VGANet[nChannel];
    if (stEntry.Valid != 0 && stEntry.RecordPara[0].Valid != 0 &&
        !IsResolutionRow(stEntry.RecordPara[0].Resolution)) {
      return kBadArgument;
    }
    if (bThirdStreams && stThird.Valid != 0 && !IsResolutionRow(stThird.Resolution)) {
      return kBadArgument;
    }
  }
  char acToken[kTokenCapacity] = {};
  for (int nChannel = 0; nChannel < nChannels; ++nChannel) {
    const CompressChannelStruct& stEntry = record->CompressChannel[nChannel];
    const CompressInfoStruct& stThird = record->VGANetCfg.VGANet[nChannel];
    if (stEntry.Valid != 0 && stEntry.RecordPara[0].Valid != 0) {
      const CompressInfoStruct& stMain = stEntry.RecordPara[0];
      call.client.GetChannelProfile(nChannel, 0, TOKEN_VIDEO_ENCODER, acToken);
      // As for a read, a channel without an encoder token ends the channels: the session holds
      // no configuration to write for it or any after it.
      if (acToken[0] == '\0') break;
      if (WriteEncoder(call, acToken, stMain.VideoFrameRate, stMain.VideoBitrateH,
                       stMain.Resolution) != 0) {
        return 1;
      }
    } else if (stEntry.Valid != 0 && stEntry.AuxCompressInfo.Valid != 0) {
      call.client.GetChannelProfile(nChannel, 1, TOKEN_VIDEO_ENCODER, acToken);
      if (acToken[0] == '\0') break;
      // The record holds no size for the sub stream: the device's stays.
      if (WriteEncoder(call, acToken, stEntry.AuxCompressInfo.VideoFrameRate,
                       stEntry.AuxCompressInfo.VideoBitrate, std::nullopt) != 0) {
        return 1;
      }
    } else if (bThirdStreams && stThird.Valid != 0) {
      call.client.GetChannelProfile(nChannel, 2, TOKEN_VIDEO_ENCODER, acToken);
      if (acToken[0] == '\0') break;
      // The third stream's size goes to the video source below; its encoder keeps the device's.
      if (WriteEncoder(call, acToken, stThird.VideoFrameRate, stThird.VideoBitrateH,
                       std::nullopt) != 0) {
        return 1;
      }
    }
  }
  for (int nChannel = 0; nChannel < nChannels && bThirdStreams; ++nChannel) {
    const CompressInfoStruct& stThird = record->VGANetCfg.VGANet[nChannel];
    if (stThird.Valid == 0) continue;
    call.client.GetChannelProfile(nChannel, 2, TOKEN_VIDEO_SOURCE, acToken);
    if (acToken[0] == '\0') break;
    if (WriteSourceBounds(call, nChannel, acToken, kResolutionIndexTable[stThird.Resolution]) != 0) {
      return 1;
    }
  }
  return 0;
}

// ----- the clock

// The caller's local time in the session's time zone, sent as UTC with the zone's text. A time
// that is no real one is refused.
int WriteTime(tagConfigCall& call, const uint8_t* pArea) {
  CRecordCopy<TimeStruct> record(pArea);
  const Application::tagZoneSetting stZone = call.client.User().TimeZone().Setting();
  OnvifLog("QW_DVR_SET_SYSTIME. timezone:%s\n", stZone.strZone.c_str());
  const tagCalendarTime stLocal{record->Year, record->Month,  record->Day,
                                record->Hour, record->Minute, record->Second};
  bool bDaylightSaving = false;
  const std::optional<tagCalendarTime> utc =
      Application::ZoneLocalToUtc(stZone, stLocal, bDaylightSaving);
  if (!utc.has_value()) {
    ONVIF_LOG_VALUE_FAILED_AS(call.pszFunction, "TimeStruct");
    return kBadArgument;
  }
  tt__Date stDate;
  stDate.Year = utc->nYear;
  stDate.Month = utc->nMonth;
  stDate.Day = utc->nDay;
  tt__Time stTime;
  stTime.Hour = utc->nHour;
  stTime.Minute = utc->nMinute;
  stTime.Second = utc->nSecond;
  tt__DateTime stDateTime;
  stDateTime.Date = &stDate;
  stDateTime.Time = &stTime;
  tt__TimeZone stTimeZone;
  stTimeZone.TZ = stZone.strZone;
  _tds__SetSystemDateAndTime stRequest;
  stRequest.DateTimeType = tt__SetDateTimeType::Manual;
  stRequest.DaylightSavings = bDaylightSaving;
  stRequest.TimeZone = &stTimeZone;
  stRequest.UTCDateTime = &stDateTime;
  // After the proxy, which sets the bindings' whole table on the context it is given.
  DeviceBindingProxy proxy(call.pSoap);
  soap_set_namespaces(call.pSoap, kClockNamespaces);
  _tds__SetSystemDateAndTimeResponse stAnswer;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  if (Send(call, __LINE__, [&] {
        return proxy.SetSystemDateAndTime(pszUrl, nullptr, &stRequest, stAnswer);
      }) != 0) {
    return 1;
  }
  // The device now goes by the time sent: the session's tokens are stamped by it from now on.
  std::tm stSent{};
  stSent.tm_year = utc->nYear - 1900;
  stSent.tm_mon = utc->nMonth - 1;
  stSent.tm_mday = utc->nDay;
  stSent.tm_hour = utc->nHour;
  stSent.tm_min = utc->nMinute;
  stSent.tm_sec = utc->nSecond;
  call.client.User().SetClockOffset(timegm(&stSent) - std::time(nullptr));
  return 0;
}

// ----- users

// The first entry as an ONVIF user. An empty password is left out: a change then keeps the
// device's. The password is never logged.
int WriteUser(tagConfigCall& call, const UserStruct& stEntry, bool bCreate) {
  std::string strName = FieldText(stEntry.UserName);
  if (strName.empty()) {
    ONVIF_LOG_VALUE_FAILED_AS(call.pszFunction, "UserName");
    return kBadArgument;
  }
  std::string strPassword = FieldText(stEntry.UserInfo.Password);
  tt__User stUser;
  stUser.Username = strName;
  if (!strPassword.empty()) stUser.Password = &strPassword;
  tt__UserLevel eLevel = static_cast<tt__UserLevel>(LevelOfRights(stEntry.UserRight));
  stUser.UserLevel = &eLevel;
  DeviceBindingProxy proxy(call.pSoap);
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  int nResult = 1;
  if (bCreate) {
    _tds__CreateUsers stRequest;
    stRequest.User.push_back(&stUser);
    _tds__CreateUsersResponse stAnswer;
    nResult = Send(call, __LINE__,
                   [&] { return proxy.CreateUsers(pszUrl, nullptr, &stRequest, stAnswer); });
  } else {
    // A change of an existing user's information and rights is tds:SetUser; CreateUsers would
    // be refused for a name the device holds already.
    _tds__SetUser stRequest;
    stRequest.User.push_back(&stUser);
    _tds__SetUserResponse stAnswer;
    nResult = Send(call, __LINE__,
                   [&] { return proxy.SetUser(pszUrl, nullptr, &stRequest, stAnswer); });
  }
  volatile char* pcPassword = strPassword.data();
  for (std::size_t i = 0; i < strPassword.size(); ++i) pcPassword[i] = 0;
  return nResult;
}

int WriteUsers(tagConfigCall& call, uint32_t dwAssist, const uint8_t* pArea) {
  if (dwAssist != 0x1 && dwAssist != 0x2 && dwAssist != 0x4) return 0;
  CRecordCopy<UserCfgStruct> record(pArea);
  if (dwAssist != 0x4) return WriteUser(call, record->User[0], dwAssist == 0x2);
  _tds__DeleteUsers stRequest;
  for (int i = 0; i < kUserEntries; ++i) {
    if (record->User[i].Valid != 0) stRequest.Username.push_back(FieldText(record->User[i].UserName));
  }
  if (stRequest.Username.empty()) return 0;
  DeviceBindingProxy proxy(call.pSoap);
  _tds__DeleteUsersResponse stAnswer;
  const char* pszUrl = call.client.GetDeviceServiceAddress();
  return Send(call, __LINE__,
              [&] { return proxy.DeleteUsers(pszUrl, nullptr, &stRequest, stAnswer); });
}

// ----- the system block: the session's time zone

int WriteDeviceSettings(tagConfigCall& call, const uint8_t* pArea) {
  CRecordCopy<DeviceCfgStruct> record(pArea);
  OnvifLog("QW_DVR_SET_DEVICECFG.valid:%d, ntimezone:%d\n", static_cast<int>(record->TimeZone.Valid),
           record->TimeZone.TimeZone);
  if (record->TimeZone.Valid != 1) return 0;
  std::optional<bool> daylightSaving;
  if (record->DST.Valid != 0) daylightSaving = record->DST.EnableDST != 0;
  // The table has 34 rows: another number names no zone.
  if (!call.client.User().TimeZone().SetTableRow(record->TimeZone.TimeZone, daylightSaving)) {
    ONVIF_LOG_VALUE_FAILED_AS(call.pszFunction, "TimeZone");
    return kBadArgument;
  }
  return 0;
}

}  // namespace

int WriteConfig(tagConfigCall& call, uint32_t dwCommand, uint32_t dwAssist, const uint8_t* pRecord) {
  switch (dwCommand) {
    case 102:
      return WriteNetwork(call, dwAssist, pRecord);
    case 104:
      return WriteNetManager(call, dwAssist, pRecord);
    case 122:
      return WriteUsers(call, dwAssist, pRecord);
    default:
      break;
  }
  if (dwAssist != KESTO_CFG_WHOLE_BLOCK) return 0;
  switch (dwCommand) {
    case 106:
      return WritePicture(call, pRecord);
    case 108:
      return WriteCompress(call, pRecord);
    case 112:
      return WriteTime(call, pRecord);
    case 126:
      return WriteDeviceSettings(call, pRecord);
    default:
      return 0;
  }
}

}  // namespace CommandInfo
