#pragma once

// What a virtual ONVIF device is and holds: its users, media profiles and RTSP addresses, and the
// state its configuration, PTZ and firmware services read and write. Plain values: a test sets
// them before the device starts or through CVirtualOnvifDevice::ChangeSettings, and reads them
// back with CVirtualOnvifDevice::Settings.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace DeviceSim {

// One media profile. An absent configuration is left out of the GetProfiles answer.
struct tagOnvifProfile {
  std::string strToken;
  std::string strName;
  std::optional<std::string> videoSourceConfigurationToken = std::string("vsc-0");
  std::string strVideoSourceToken = "video-source-0";
  // The video encoder: its token, encoding ("H264", "JPEG" or "MPEG4") and resolution.
  std::optional<std::string> videoEncoderToken;
  std::string strEncoding = "H264";
  int nWidth = 1920;
  int nHeight = 1080;
  bool bResolution = true;
  std::optional<std::string> audioSourceToken;
  std::optional<std::string> audioEncoderToken;
  std::optional<std::string> ptzConfigurationToken;
};

// An IPv4 address with its prefix length.
struct tagPrefixedAddress {
  std::string strAddress;
  int nPrefix = 24;
  bool operator==(const tagPrefixedAddress&) const = default;
};

// A network interface as GetNetworkInterfaces names it.
struct tagOnvifInterface {
  std::string strToken;
  std::optional<std::string> hwAddress;  // absent: the answer has no Info
  bool bIPv4 = true;                     // false: the answer has no IPv4 part
  bool bDhcp = false;
  std::vector<tagPrefixedAddress> vecManual;
  std::optional<tagPrefixedAddress> fromDhcp;
};

struct tagOnvifDynamicDns {
  std::string strType = "ClientUpdates";  // "NoUpdate", "ClientUpdates", "ServerUpdates"
  std::optional<std::string> name;
  std::optional<std::string> ttl;  // an xsd:duration text
};

struct tagOnvifProtocol {
  std::string strName;  // "HTTP", "HTTPS", "RTSP"
  bool bEnabled = true;
  std::vector<int> vecPorts;
};

struct tagOnvifNetwork {
  std::string strHostname = "virtual-camera";  // GetHostname's Name
  // The interfaces in the order GetNetworkInterfaces lists them.
  std::vector<tagOnvifInterface> vecInterfaces;
  std::vector<std::string> vecGateways;  // IPv4 addresses
  bool bDnsFromDhcp = false;
  std::vector<std::string> vecDnsFromDhcp;
  std::vector<std::string> vecDnsManual;
  // Absent: GetDynamicDNS answers without DynamicDNSInformation.
  std::optional<tagOnvifDynamicDns> dynamicDns = tagOnvifDynamicDns{};
  bool bNtpFromDhcp = false;
  std::vector<std::string> vecNtpFromDhcp;
  std::vector<std::string> vecNtpManual;
  std::vector<tagOnvifProtocol> vecProtocols;
};

struct tagOnvifDateTime {
  int nYear = 2024;
  int nMonth = 1;
  int nDay = 1;
  int nHour = 0;
  int nMinute = 0;
  int nSecond = 0;
  bool operator==(const tagOnvifDateTime&) const = default;
};

struct tagOnvifClock {
  std::string strDateTimeType = "Manual";  // or "NTP"
  bool bDaylightSavings = false;
  std::optional<std::string> timeZone = std::string("CST-8");
  std::optional<tagOnvifDateTime> utc;
  std::optional<tagOnvifDateTime> local;  // absent: the answer names UTC only
  // true: tokens are timed by this clock alone, as a camera whose clock is hours off the host's
  // (after a power cut, or never set) times them: a token made by the host's clock is refused.
  // false: a token timed by either clock is taken.
  bool bTokensByThisClockOnly = false;
};

struct tagOnvifDeviceInformation {
  std::string strManufacturer = "Kesto";
  std::string strModel = "Virtual ONVIF camera";
  std::string strFirmwareVersion = "1.0.0";
  std::string strSerialNumber = "1A2B3C4D";
  std::string strHardwareId = "VC-1";
};

struct tagFloatRange {
  float fMin = 0;
  float fMax = 100;
};

// The imaging settings and options of one video source.
struct tagOnvifImaging {
  bool bSettings = true;  // false: GetImagingSettings answers without ImagingSettings
  std::optional<float> brightness = 50.0f;
  std::optional<float> contrast = 100.0f;
  std::optional<float> colorSaturation = 64.0f;
  std::optional<float> sharpness = 30.0f;
  std::optional<std::string> irCutFilter = std::string("AUTO");  // "ON", "OFF", "AUTO"
  std::optional<std::string> backlightMode = std::string("OFF");
  bool bOptions = true;  // false: GetOptions answers without ImagingOptions
  std::optional<tagFloatRange> brightnessRange = tagFloatRange{0, 100};
  std::optional<tagFloatRange> contrastRange = tagFloatRange{0, 200};
  std::optional<tagFloatRange> colorSaturationRange = tagFloatRange{0, 128};
};

// One video encoder configuration with its options.
struct tagOnvifEncoder {
  std::string strName;
  int nUseCount = 1;
  std::string strEncoding = "H264";
  std::optional<std::pair<int, int>> resolution = std::pair<int, int>{1920, 1080};
  float fQuality = 5.0f;
  bool bRateControl = true;
  int nFrameRateLimit = 25;
  int nEncodingInterval = 1;
  int nBitrateLimit = 4096;
  std::optional<int> h264GovLength = 50;  // absent: no H264 part
  bool bMulticast = true;
  std::string strSessionTimeout = "PT60S";
  // GetVideoEncoderConfigurationOptions' H264 ResolutionsAvailable.
  std::vector<std::pair<int, int>> vecResolutionsAvailable;
};

struct tagOnvifVideoSourceConfiguration {
  std::string strToken;
  std::string strName;
  int nUseCount = 1;
  std::string strSourceToken;
  int nX = 0;
  int nY = 0;
  int nWidth = 1920;
  int nHeight = 1080;
};

// The PTZ head: presets by token, and how it moves.
struct tagOnvifPtz {
  std::map<std::string, std::string> mapPresets;  // token -> name
  std::optional<std::string> currentPreset;        // the last one gone to
  // Tokens of the device's own, as many cameras keep them: a SetPreset names an existing token
  // or none (the device then makes "PresetToken_<n>"); one with a token the device does not have
  // is refused with "No token". False: any token a SetPreset names is taken.
  bool bOwnTokens = false;
  bool bMoving = false;
  // The auxiliary commands the head takes; empty: every one.
  std::vector<std::string> vecAuxiliaries;
};

// What the device received as its last firmware image.
struct tagOnvifFirmware {
  bool bReceived = false;
  std::size_t size = 0;
  std::string strSha256;        // hex
  std::string strHead;          // the first bytes, at most kFirmwareHeadBytes
  std::string strContentId;     // of the MIME part
  std::string strContentType;   // of the MIME part
  std::size_t attachments = 0;  // MIME parts beside the SOAP body
  static constexpr std::size_t kFirmwareHeadBytes = 1 << 20;
};

struct tagOnvifDeviceSettings {
  // Name and password of each user; every request must carry a valid UsernameToken digest of one.
  std::vector<std::pair<std::string, std::string>> vecUsers = {{"admin", "onvif-pass"}};
  // The ONVIF level of each user by name ("Administrator", "Operator", "User", "Anonymous",
  // "Extended"); a user not listed is an Administrator.
  std::map<std::string, std::string> mapUserLevels;
  // Main 1920x1080, sub 640x480 and third 352x288, all H.264 from one video source.
  std::vector<tagOnvifProfile> vecProfiles = DefaultProfiles();
  // The URI GetStreamUri answers, by profile token; a token not listed gets strStreamUri.
  std::map<std::string, std::string> mapStreamUris;
  std::string strStreamUri = "rtsp://127.0.0.1:554/h264";

  tagOnvifNetwork stNetwork = DefaultNetwork();
  tagOnvifClock stClock = DefaultClock();
  tagOnvifDeviceInformation stInformation;
  // By video source token.
  std::map<std::string, tagOnvifImaging> mapImaging = {{"video-source-0", tagOnvifImaging{}}};
  // By configuration token; the defaults match the default profiles.
  std::map<std::string, tagOnvifEncoder> mapEncoders = DefaultEncoders();
  std::vector<tagOnvifVideoSourceConfiguration> vecVideoSources = DefaultVideoSources();
  tagOnvifPtz stPtz;
  tagOnvifFirmware stFirmware;

  static std::vector<tagOnvifProfile> DefaultProfiles();
  // eth0 (192.168.1.20/24) and then ra0 (10.0.0.20/16), manual DNS, NTP, HTTP and RTSP.
  static tagOnvifNetwork DefaultNetwork();
  static tagOnvifClock DefaultClock();
  static std::map<std::string, tagOnvifEncoder> DefaultEncoders();
  static std::vector<tagOnvifVideoSourceConfiguration> DefaultVideoSources();
};

}  // namespace DeviceSim
