#pragma once

// The settings blocks of the camera edition as the configuration dialog keeps them: byte images of
// the sizes the camera asks for and sends, addressed by offset (little-endian words), with the
// offsets the load and the save rely on. The client library's own records have other sizes for
// several of these blocks, so the dialog keeps raw images and never a library struct.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace CameraConfig {

constexpr uint32_t kWholeBlock = 0xFFFFFFFF;
// The device's answer for a sub-block it does not have; not an error for the optional reads.
constexpr int32_t kResultNotSupported = 16002;
// The device's refusal of set 106 that asks for the OSD positions to be taken back.
constexpr int32_t kResultOsdRefused = 16009;

enum class eBlock : int32_t {
  eDevice,         // 125 / 126
  eTime,           // 111 / 112
  eNetwork,        // 101 / 102
  eP2P,            // 101 / 102 assist 0x100000
  eCustom,         // 133 / 134
  ePicture,        // 105 / 106 V2
  ePictureOsd,     // 105 / 106 V2 assist 2
  eImageModeTime,  // 207 / 208
  eIsp,            // 145 / 146
  eDecoder,        // 115 / 116
  ePtzProtocols,   // 113 / 114
  eImageMode,      // 105 / 106 V2 assist 0x200
  eAlarm,          // 117 / 118
  eCompress,       // 107 / 108
  eRoi,            // 107 / 108 assist 8
  eSchedule,       // 109 / 110
  eNetManager,     // 103 / 104
  eVedo,           // 135 / 136
  eGB28181,        // 203 / 204
  eMaintenance,    // 131 / 132
  eStorage,        // 127
  eUsers,          // 121 / 122
  eDeviceState,    // 129
  eCount
};

struct tagBlockInfo {
  eBlock eId;
  uint32_t dwGet;     // the set id is dwGet + 1
  uint32_t dwAssist;  // kWholeBlock for the whole block
  bool bV2;           // the second envelope (data behind a 24-byte head)
  uint32_t dwSize;    // bytes the camera asks for and sends
  const char* pszName;
};

const tagBlockInfo& BlockInfo(eBlock eId);
constexpr int32_t kBlockCount = static_cast<int32_t>(eBlock::eCount);

// ----- Little-endian access to a block image; reads outside the image give 0, writes outside
// ----- the image are dropped, so a wrong offset can never pass the block's end.
int32_t Get32(const std::vector<uint8_t>& vecBlock, std::size_t offset);
void Set32(std::vector<uint8_t>& vecBlock, std::size_t offset, int32_t nValue);
uint16_t Get16(const std::vector<uint8_t>& vecBlock, std::size_t offset);
void Set16(std::vector<uint8_t>& vecBlock, std::size_t offset, uint16_t wValue);
bool SameBytes(const std::vector<uint8_t>& vecA, const std::vector<uint8_t>& vecB, std::size_t offset,
               std::size_t length);
// A NUL-terminated text of a fixed field (UTF-8), at most capacity bytes read.
std::string GetText(const std::vector<uint8_t>& vecBlock, std::size_t offset, std::size_t capacity);
// Stores the text with its NUL into a field of capacity bytes, zeroed first. A text that does not
// fit (with its NUL) is refused and the field left as it was: false.
bool SetText(std::vector<uint8_t>& vecBlock, std::size_t offset, std::size_t capacity, const std::string& strText);
// A UTF-16 text of a fixed field of nChars characters.
std::u16string GetWideText(const std::vector<uint8_t>& vecBlock, std::size_t offset, std::size_t nChars);
// Stores at most nMaxChars characters (the field of nFieldChars cleared first; surrogate pairs are
// not split).
void SetWideText(std::vector<uint8_t>& vecBlock, std::size_t offset, std::size_t nFieldChars,
                 std::size_t nMaxChars, const std::u16string& strText);
// UTF-8 <-> UTF-16 for titles (invalid input bytes and lone surrogates become U+FFFD).
std::u16string Utf16Of(const std::string& strUtf8);
std::string Utf8Of(const std::u16string& strUtf16);

// ----- The title entry with its rendered lattice (wide form), inside 125, 105 and 117.
namespace Title {
constexpr std::size_t kSize = 824;
constexpr std::size_t kNarrowSize = 804;
constexpr std::size_t kFlag = 0;
constexpr std::size_t kText = 4;  // 21 UTF-16 characters, at most 20 used
constexpr std::size_t kTextChars = 21;
constexpr std::size_t kMaxChars = 20;
constexpr std::size_t kCharset = 48;
constexpr std::size_t kWidth = 52;
constexpr std::size_t kHeight = 56;
constexpr std::size_t kLattice = 60;
constexpr std::size_t kLatticeBytes = 720;
constexpr std::size_t kFace = 784;  // 32 narrow characters
constexpr std::size_t kFaceBytes = 32;
constexpr std::size_t kWeight = 816;
constexpr std::size_t kFontHeight = 820;
}  // namespace Title

// ----- The custom OSD text entry (wide form, 3,916 bytes).
namespace OsdText {
constexpr std::size_t kSize = 3916;
constexpr std::size_t kNarrowSize = 3792;
constexpr std::size_t kText = 4;  // 126 UTF-16 characters
constexpr std::size_t kTextChars = 126;
constexpr std::size_t kCharset = 256;
constexpr std::size_t kWidth = 260;
constexpr std::size_t kHeight = 264;
constexpr std::size_t kLattice = 268;
constexpr std::size_t kLatticeBytes = 720;  // what one render is given
constexpr std::size_t kFace = 3876;
constexpr std::size_t kWeight = 3908;
constexpr std::size_t kFontHeight = 3912;
}  // namespace OsdText

// ----- DeviceCfgStruct, 125 / 126 (1,828 bytes).
namespace Device {
constexpr std::size_t kDeviceNumber = 8;
constexpr std::size_t kScreenLockSeconds = 16;
constexpr std::size_t kLanguage = 20;
constexpr std::size_t kDateFormat = 24;
constexpr std::size_t kTimeFormat = 28;  // 0 12-hour, 1 24-hour
constexpr std::size_t kTimeZone = 36;
constexpr std::size_t kDaylight = 40;  // 60 bytes
constexpr std::size_t kDaylightBytes = 60;
constexpr std::size_t kDaylightOn = 44;
constexpr std::size_t kNarrowTitle = 100;
constexpr std::size_t kVideoStandard = 908;
constexpr std::size_t kVideoStandardCopy = 912;
constexpr std::size_t kProfileSupported = 916;
constexpr std::size_t kProfile = 920;
constexpr std::size_t kTitle = 924;
constexpr std::size_t kNtpSupported = 1748;
constexpr std::size_t kNtpOn = 1752;
constexpr std::size_t kNtpServer = 1756;  // 64 bytes
constexpr std::size_t kNtpServerBytes = 64;
constexpr std::size_t kNtpIntervalSupported = 1820;
constexpr std::size_t kNtpInterval = 1824;
}  // namespace Device

// ----- PicCfgV2Struct, 105 / 106 V2 (251,980 bytes), per-channel tables of 16.
namespace Picture {
constexpr std::size_t kOsdFlags = 12;  // 36-byte records
constexpr std::size_t kOsdFlagsSize = 36;
constexpr std::size_t kNarrowTitles = 588;
constexpr std::size_t kNarrowOsdTexts = 13452;
constexpr std::size_t kColor = 74124;
constexpr std::size_t kColorSize = 772;
constexpr std::size_t kVideoLoss = 86476;
constexpr std::size_t kVideoLossSize = 2184;
constexpr std::size_t kMotion = 121420;
constexpr std::size_t kMotionSize = 3220;
constexpr std::size_t kCover = 172940;
constexpr std::size_t kCoverSize = 200;
constexpr std::size_t kTitles = 176140;
constexpr std::size_t kOsdTexts = 189324;
constexpr uint32_t kFlagStreamInfo = 0x08;
constexpr uint32_t kFlagOsdText1 = 0x10;
constexpr uint32_t kFlagOsdText2 = 0x20;
}  // namespace Picture

namespace PictureOsd {
constexpr std::size_t kOptions = 4;  // 8 entries of 12 bytes
constexpr std::size_t kNarrowTexts = 100;
constexpr std::size_t kTexts = 30436;
constexpr int32_t kRecords = 8;
}  // namespace PictureOsd

// ----- NetCfgStruct, 101 / 102 (20,152 bytes).
namespace Network {
constexpr std::size_t kDhcpEnable = 8;
constexpr std::size_t kDhcpState = 16;
constexpr std::size_t kAddress = 24;
constexpr std::size_t kMask = 40;
constexpr std::size_t kGateway = 56;
constexpr std::size_t kMac = 72;
constexpr std::size_t kPppoeEnable = 96;
constexpr std::size_t kPppoeUser = 100;
constexpr std::size_t kPppoePassword = 164;
constexpr std::size_t kPrimaryDns = 288;
constexpr std::size_t kSecondaryDns = 304;
constexpr std::size_t kHttpPort = 17360;
constexpr std::size_t kCommandPort = 17368;
constexpr std::size_t kMediaPort = 17370;
constexpr std::size_t kMobilePort = 17384;
constexpr std::size_t kWifiPresent = 20040;
constexpr std::size_t kAddressBytes = 16;
}  // namespace Network

// ----- AlarmCfgStruct, 117 / 118 (91,608 bytes).
namespace Alarm {
constexpr std::size_t kInputs = 24;  // 16 records of 2,184 bytes
constexpr std::size_t kInputSize = 2184;
constexpr std::size_t kOutputs = 34968;  // 8 records of 2,032 bytes
constexpr std::size_t kOutputSize = 2032;
constexpr std::size_t kExceptions = 51224;  // 8 records of 164 bytes
constexpr std::size_t kExceptionSize = 164;
constexpr std::size_t kNarrowInputNames = 52536;
constexpr std::size_t kNarrowOutputNames = 65400;
constexpr std::size_t kInputNames = 71832;
constexpr std::size_t kOutputNames = 85016;
}  // namespace Alarm

namespace Compress {
constexpr std::size_t kChannels = 12;  // 184-byte entries
constexpr std::size_t kChannelSize = 184;
constexpr std::size_t kHdNetValid = 2956;
constexpr std::size_t kHdNet = 2960;  // 44-byte records
constexpr std::size_t kHdNetSize = 44;
}  // namespace Compress

namespace NetManager {
constexpr std::size_t kCentreServer = 12;
constexpr std::size_t kAlarmServer = 284;
constexpr std::size_t kServerBytes = 256;
}  // namespace NetManager

namespace DeviceInfo {
constexpr std::size_t kType = 4;
constexpr std::size_t kModel = 8;
constexpr std::size_t kChannels = 140;
constexpr std::size_t kAlarmInputs = 142;
}  // namespace DeviceInfo

// ----- The record pages' fields: CompressCfgStruct channel entries (184 bytes from
// ----- Compress::kChannels), their stream records, RoiCfgStruct, RecordScheduleStruct and the
// ----- words of DeviceCustomStruct.
namespace CompressChannel {
constexpr std::size_t kFlag = 0;
constexpr std::size_t kDelay = 4;
constexpr std::size_t kPreRecord = 8;
constexpr std::size_t kResolutionCap = 20;
constexpr std::size_t kHdNetResolutionCap = 24;
constexpr std::size_t kSubStream = 28;  // 24 bytes
constexpr std::size_t kRecords = 52;    // three 44-byte stream records
}  // namespace CompressChannel
namespace StreamRecord {
constexpr std::size_t kSize = 44;
constexpr std::size_t kValid = 0;
constexpr std::size_t kFrameRate = 4;
constexpr std::size_t kBitrateH = 8;
constexpr std::size_t kQuotiety = 16;
constexpr std::size_t kResolution = 20;
constexpr std::size_t kStreamType = 24;
constexpr std::size_t kPicQuality = 28;
constexpr std::size_t kBitrateType = 32;
constexpr std::size_t kGovValid = 36;
constexpr std::size_t kGov = 40;
}  // namespace StreamRecord
namespace SubStream {
constexpr std::size_t kSize = 24;
constexpr std::size_t kValid = 0;
constexpr std::size_t kEnable = 4;
constexpr std::size_t kFrameRate = 8;
constexpr std::size_t kBitrate = 12;
constexpr std::size_t kGovValid = 16;
constexpr std::size_t kGov = 20;
}  // namespace SubStream
namespace Roi {
constexpr std::size_t kChannels = 4;  // 208-byte records
constexpr std::size_t kChannelSize = 208;
constexpr std::size_t kMode = 4;
constexpr std::size_t kArea = 8;
constexpr std::size_t kAreaSize = 200;
}  // namespace Roi
namespace Schedule {
constexpr std::size_t kChannels = 4;  // 2,024-byte records
constexpr std::size_t kChannelSize = 2024;
constexpr std::size_t kSlots = 4;  // 7 days of 288 bytes inside a record
constexpr std::size_t kCtlStateValid = 32388;
constexpr std::size_t kCtlState = 32392;  // 16 words
constexpr std::size_t kStreamValid = 32456;
constexpr std::size_t kStream = 32460;  // 16 words
}  // namespace Schedule
namespace Custom {
constexpr std::size_t kRecordMode = 40;      // word 10
constexpr std::size_t kStorageMode = 72;     // word 18
constexpr std::size_t kResourceValid = 84;   // word 21
constexpr std::size_t kResourceMode = 88;    // word 22
constexpr std::size_t kResourceMask = 92;    // word 23
}  // namespace Custom
// The offset of channel c's entry in CompressCfgStruct and of its stream record t.
constexpr std::size_t CompressEntry(int32_t nChannel) { return Compress::kChannels + Compress::kChannelSize * nChannel; }
constexpr std::size_t StreamRecordAt(int32_t nChannel, int32_t nRecord) {
  return CompressEntry(nChannel) + CompressChannel::kRecords + StreamRecord::kSize * nRecord;
}
// ----- The server, platform, decoder and PTZ protocol blocks as the device pages address them.
namespace NetManagerPage {
constexpr std::size_t kCentrePort = 268;  // unsigned 16-bit
constexpr std::size_t kRegInterval = 272;
constexpr std::size_t kAlarmPort = 540;
constexpr std::size_t kNtpServer = 552;
constexpr std::size_t kNtpInterval = 812;
constexpr std::size_t kProtocol = 1472;  // 0 none, 2 Vedo, 32 GB28181
constexpr std::size_t kEmail = 1484;     // the 628-byte e-mail record
constexpr std::size_t kEmailBytes = 628;
// Inside the e-mail record.
constexpr std::size_t kSmtpServer = 8;
constexpr std::size_t kSmtpPort = 264;  // unsigned 16-bit
constexpr std::size_t kAuthType = 268;
constexpr std::size_t kSecure = 272;
constexpr std::size_t kAccount = 276;
constexpr std::size_t kPassword = 532;
constexpr std::size_t kPasswordBytes = 64;
}  // namespace NetManagerPage

namespace Gb28181 {
constexpr std::size_t kPassword = 4;
constexpr std::size_t kPasswordBytes = 64;
constexpr std::size_t kDeviceId = 68;  // 48-byte ID records: valid word, then 32 bytes of text
constexpr std::size_t kServerId = 116;
constexpr std::size_t kChannelIds = 164;
constexpr std::size_t kAlarmInIds = 932;
constexpr std::size_t kAlarmOutIds = 1700;
constexpr std::size_t kIdRecordSize = 48;
constexpr std::size_t kIdText = 4;
constexpr std::size_t kIdTextBytes = 32;
}  // namespace Gb28181

namespace Vedo {
constexpr std::size_t kStorageValid = 4;
constexpr std::size_t kHostAddress = 8;  // 256 bytes
constexpr std::size_t kHostAddressBytes = 256;
constexpr std::size_t kHostPort = 264;
constexpr std::size_t kDeviceIdValid = 268;
constexpr std::size_t kDeviceId = 272;  // 32 bytes
constexpr std::size_t kDeviceIdBytes = 32;
constexpr std::size_t kNatValid = 304;
constexpr std::size_t kNat = 308;
}  // namespace Vedo

namespace Decoder {
constexpr std::size_t kChannels = 4;  // 104-byte serial records
constexpr std::size_t kChannelSize = 104;
constexpr std::size_t kProtocol = 4;  // 48 bytes
constexpr std::size_t kProtocolBytes = 48;
constexpr std::size_t kBaudRate = 56;
constexpr std::size_t kAddress = 76;
constexpr std::size_t kActions = 1672;  // 20-byte PTZ action records
constexpr std::size_t kActionSize = 20;
constexpr std::size_t kActionPresent = 0;
constexpr std::size_t kActionUseable = 4;
constexpr std::size_t kActionCycle = 8;
constexpr std::size_t kActionType = 12;
constexpr std::size_t kActionIndex = 16;
}  // namespace Decoder

namespace PtzProtocol {
constexpr std::size_t kCount = 4;
constexpr std::size_t kEntries = 8;  // 512 entries of 60 bytes
constexpr std::size_t kEntrySize = 60;
constexpr std::size_t kValid = 0;
constexpr std::size_t kUseable = 4;
constexpr std::size_t kName = 12;  // 48 bytes
constexpr std::size_t kNameBytes = 48;
constexpr int32_t kMaxEntries = 512;
}  // namespace PtzProtocol

constexpr int32_t kTypeCamera121 = 121;

// Device types that change the pages.
constexpr int32_t kTypePtzCamera = 114;
constexpr int32_t kTypeBoxCamera116 = 116;

constexpr std::size_t kMaxChannels = 16;
// The channel count as the per-channel loops use it: brought into 1..16.
int32_t ClampChannelCount(int64_t nCount);

}  // namespace CameraConfig
