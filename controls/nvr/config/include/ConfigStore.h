#pragma once

// The configuration dialog's store: the working copy A that the pages edit, the load snapshot B
// that the save compares against and the send copy of every settings block of the one NVR the
// control is logged in to. Blocks 101, 105, 121, 123 and 125 and the transfer buffer are the
// device model's mirror (the login fills them); the store adds the others, the decoder channel
// records and the fonts of the channel titles. Process-wide, UI thread, no lock.
//
// The blocks keep the client library's record sizes (ClientConfigTypes.h), so a set always sends
// the whole record; the offsets the load and the save rely on are checked below.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "CConfigMirror.h"
#include "ClientConfigTypes.h"

namespace NvrConfig {

// Every per-channel table of the blocks holds 16 entries, every alarm-output table 8.
constexpr int32_t kMaxChannels = 16;
constexpr int32_t kMaxAlarmOutputs = 8;
constexpr int32_t kMaxDdnsEntries = 32;
constexpr int32_t kMaxPtzEntries = 512;
constexpr uint32_t kWholeBlock = 0xFFFFFFFF;
// The device type without a channel-binding block (get 139 is not read).
constexpr uint32_t kBoardWithoutSourceBinding = 86;

// The one way a count read from a block (channels, inputs, outputs, DDNS and PTZ entries) is
// used: brought into 0..limit, so no loop over a table passes its last entry.
constexpr int32_t ClampCount(int64_t nCount, int32_t nLimit) {
  return nCount < 0 ? 0 : (nCount > nLimit ? nLimit : static_cast<int32_t>(nCount));
}

// Whether the part's bytes are equal in two copies.
template <typename TPart>
bool SamePart(const TPart& stA, const TPart& stB) {
  return std::memcmp(&stA, &stB, sizeof(TPart)) == 0;
}
// The part's leading Present word.
template <typename TPart>
uint32_t PresentOf(const TPart& stPart) {
  uint32_t dwPresent = 0;
  std::memcpy(&dwPresent, &stPart, sizeof dwPresent);
  return dwPresent;
}
template <typename TPart>
void SetPresent(TPart& stPart, uint32_t dwPresent) {
  static_assert(sizeof(TPart) >= sizeof(uint32_t));
  std::memcpy(&stPart, &dwPresent, sizeof dwPresent);
}

struct tagDecoderCopies {
  DecoderChannelInfo astWorking[kMaxChannels]{};
  DecoderChannelInfo astSnapshot[kMaxChannels]{};
};

class CConfigStore {
 public:
  static CConfigStore& Instance();

  // Every copy back to zero and the store not loaded (logout, unload, tests). The copies hold
  // passwords (PPPoE, DDNS, users, source devices): they are overwritten, not just forgotten.
  void Reset();

  NCL::CConfigMirror& Mirror() const { return NCL::CConfigMirror::Instance(); }
  CfgInfoBuffer& Transfer() const { return Mirror().m_stTransfer; }

  NCL::TBlockCopies<DeviceCfgStruct>& DeviceSettings() const { return Mirror().m_stDeviceSettings; }
  NCL::TBlockCopies<PicCfgStruct>& Picture() const { return Mirror().m_stPicture; }
  NCL::TBlockCopies<NetCfgStruct>& Network() const { return Mirror().m_stNetwork; }
  NCL::TBlockCopies<DeviceInfoStruct>& DeviceInfo() const { return Mirror().m_stDeviceInfo; }
  NCL::TBlockCopies<UserCfgStruct>& Users() const { return Mirror().m_stUsers; }

  NCL::TBlockCopies<PTZProCfgStruct> m_stPtzProtocols;       // 113 / 114
  NCL::TBlockCopies<DecoderCfgStruct> m_stDecoder;           // 115 / 116
  NCL::TBlockCopies<AlarmCfgStruct> m_stAlarm;               // 117 / 118
  NCL::TBlockCopies<DeviceStateStruct> m_stDeviceState;      // 129
  NCL::TBlockCopies<CompressCfgStruct> m_stCompress;         // 107 / 108
  NCL::TBlockCopies<RecordScheduleStruct> m_stSchedule;      // 109 / 110
  NCL::TBlockCopies<MaintenanceStruct> m_stMaintenance;      // 131 / 132
  NCL::TBlockCopies<DeviceCustomStruct> m_stCustom;          // 133 / 134
  NCL::TBlockCopies<TimeStruct> m_stTime;                    // 111 / 112
  NCL::TBlockCopies<NetManagerStruct> m_stNetManager;        // 103 / 104
  NCL::TBlockCopies<SourceDevInfoCfgStruct> m_stSourceDevices;  // 139 / 140
  tagDecoderCopies m_stDecoderChannels;

  // The title-font tables: the font each title was last rendered with, filled by the load from
  // the name records and replaced by the pages after a rendering. The save reads the channel
  // titles' entries.
  LatticeFont m_stDeviceNameFont{};
  LatticeFont m_astChannelFonts[kMaxChannels]{};
  LatticeFont m_astAlarmInFonts[kMaxChannels]{};
  LatticeFont m_astAlarmOutFonts[kMaxAlarmOutputs]{};

  // Bit c: the record pages may show channel c resolutions above CIF (set after every load).
  uint32_t m_dwHighResolutionChannelMask = 0xFFFFFFFF;

  // Set by a load that read every block; the save runs only then.
  bool m_bLoaded = false;

  // What the login left (ActiveDeviceContext.h): the 16-bit name records are in use; the channel
  // count the per-channel loops run below, at most 16.
  static bool WideNames();
  static int32_t ChannelCount();
  // The decoder loops run below the device information's own count, at most 16.
  int32_t DecoderChannelCount() const { return ClampCount(DeviceInfo().stWorking.VideoInChannels, kMaxChannels); }

 private:
  CConfigStore() = default;
};

// The offsets of the client library's records that the load and the save address by part.
static_assert(offsetof(DeviceCfgStruct, DvrAlias) == 100 && offsetof(DeviceCfgStruct, Standard) == 904 &&
              offsetof(DeviceCfgStruct, DvrAlias_1) == 916 && sizeof(DeviceCfgStruct) == 1740);
static_assert(offsetof(PicCfgStruct, ChName) == 396 && offsetof(PicCfgStruct, Chroma) == 13260 &&
              offsetof(PicCfgStruct, VILost) == 25612 && offsetof(PicCfgStruct, Motion) == 60556 &&
              offsetof(PicCfgStruct, Mosaic) == 112076 && offsetof(PicCfgStruct, ChName_1) == 115276 &&
              sizeof(PicCfgStruct) == 138572);
static_assert(offsetof(NetCfgStruct, DDNSCfg) == 320 && offsetof(NetCfgStruct, HttpCfg) == 17352 &&
              offsetof(NetCfgStruct, MobileCfg) == 17376 && sizeof(NetCfgStruct) == 20152);
static_assert(offsetof(DecoderCfgStruct, Decoder) == 4 && offsetof(DecoderCfgStruct, PtzReplenish_1) == 8524 &&
              sizeof(DecoderCfgStruct) == 8848);
static_assert(offsetof(AlarmCfgStruct, AlarmInAlias_1) == 71832 &&
              offsetof(AlarmCfgStruct, AlarmOutAlias_1) == 85016 && offsetof(AlarmCfgStruct, AlarmOut) == 34968 &&
              offsetof(AlarmCfgStruct, SystemException) == 51224);
static_assert(offsetof(CompressCfgStruct, CompressChannel) == 12 && sizeof(CompressChannelStruct) == 152);
static_assert(offsetof(DeviceCustomStruct, Record) == 36 && offsetof(DeviceCustomStruct, Storage) == 68 &&
              offsetof(DeviceCustomStruct, Maintenacce) == 76 && sizeof(DeviceCustomStruct) == 112);
static_assert(offsetof(NetManagerStruct, NetCMSForProtocol) == 1468 && offsetof(NetManagerStruct, NetEML_1) == 1484);
static_assert(offsetof(DecoderChannelInfo, m_stPrivateServer) == 484 && sizeof(DecoderPrivateServerInfo) == 444 &&
              offsetof(DecoderDynamicConnectPara, m_stPrivateServer) == 472);
static_assert(offsetof(UserStruct, UserName) == 4 && offsetof(UserStruct, UserEnable) == 68);

// The value word of a custom-function switch of copy A (byte offset 40, 72 or 80): 1 = on.
int32_t CustomSwitch(uint32_t dwValueOffset);

}  // namespace NvrConfig
