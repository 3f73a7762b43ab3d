/*
 * Fills the configuration store from the device, one numbered block at a time, through a transfer
 * buffer that all reads share. LoadAllConfig fixes the order: font entries are marked unset,
 * blocks are read into the working copies, decoder channels follow, and then the snapshots are
 * taken that later saves compare against. A required block that fails ends the load with -1 and
 * leaves m_bLoaded false. Disk information and single decoder channels may fail without stopping
 * it.
 */
#include "ConfigLoad.h"

#include <algorithm>
#include <cstring>

#include "ActiveDeviceContext.h"
#include "ConfigStore.h"
#include "ControlText.h"
#include "DebugLogMessage.h"
#include "RecordStream.h"

namespace NvrConfig {

namespace {

// The weight an entry of the title-font tables keeps while its name record is empty.
constexpr int32_t kUnsetFontWeight = 19790423;

// Clears the whole buffer first, so nothing from the previous transfer remains in a request or
// shows through a short answer.
void PrepareTransfer(CfgInfoBuffer& stBuffer, uint32_t dwCommand, uint32_t dwLength) {
  std::memset(&stBuffer, 0, sizeof stBuffer);
  stBuffer.m_dwMainCommand = dwCommand;
  stBuffer.m_dwAssistCommand = kWholeBlock;
  stBuffer.m_dwConfigLen = dwLength;
}

// Reads block dwCommand into stBlock: true when the device answered 0.
template <typename TBlock>
bool ReadBlock(NCL::ICiu& ciu, int32_t hUser, uint32_t dwCommand, TBlock& stBlock, uint32_t dwPresetLength = 0) {
  // The buffer belongs to the store and the next read overwrites it, which is why the block is
  // copied out before returning. Two reads must not overlap.
  CfgInfoBuffer& stBuffer = CConfigStore::Instance().Transfer();
  PrepareTransfer(stBuffer, dwCommand, dwPresetLength);
  // On failure stBlock has not been touched and still holds its earlier contents.
  if (ciu.GetConfig(hUser, &stBuffer) != 0) return false;
  static_assert(sizeof(TBlock) <= sizeof stBuffer.m_acConfig);
  std::memcpy(static_cast<void*>(&stBlock), stBuffer.m_acConfig, sizeof stBlock);
  return true;
}

// A name record's font as the lattice renderer takes it; an empty record leaves the entry.
template <typename TName>
void TitleFontOf(const TName& stName, LatticeFont& stFont) {
  if (stName.Valid == 0) return;
  // Starting from a fresh record drops the unset weight and any longer face name left from an
  // earlier load.
  stFont = LatticeFont{};
  stFont.m_nHeight = stName.FontInfo.FontSize;
  stFont.m_nWeight = stName.FontInfo.FontStyle;
  // Only the low byte fits the field: a CharSet of 390 (0x186) becomes 134 (0x86).
  stFont.m_byCharSet = static_cast<uint8_t>(stName.CharSet & 0xFF);
  stFont.m_byOutPrecision = 3;
  stFont.m_byClipPrecision = 2;
  stFont.m_byQuality = 1;
  stFont.m_byPitchAndFamily = 2;
  const std::string strFace = NvrCommon::BoundedText(stName.FontInfo.FontName, sizeof stName.FontInfo.FontName);
  // Copies at most one byte less than the field holds, so the terminating zero from the reset
  // above survives.
  std::memcpy(stFont.m_szFaceName, strFace.data(), std::min(strFace.size(), sizeof stFont.m_szFaceName - 1));
}

// Makes the working copy the reference state; a later save treats a block as changed when the two
// differ.
template <typename TBlock>
void Snapshot(NCL::TBlockCopies<TBlock>& stCopies) {
  stCopies.stSnapshot = stCopies.stWorking;
}

// Brings record delay and bitrate into their allowed ranges for the first nChannels channels;
// values already in range stay as they are, and entries past the count are not looked at.
void CorrectCompressLimits(CompressCfgStruct& stCompress, int32_t nChannels) {
  for (int32_t n = 0; n < nChannels; ++n) {
    CompressChannelStruct& stChannel = stCompress.CompressChannel[n];
    stChannel.DelayRecordTime = std::clamp(stChannel.DelayRecordTime, kMinDelayRecordTime, kMaxDelayRecordTime);
    for (CompressInfoStruct& stInfo : stChannel.RecordPara)
      stInfo.VideoBitrateH = std::clamp(stInfo.VideoBitrateH, kMinVideoBitrate, kMaxVideoBitrate);
  }
}

// The result points into the table passed in, so it is valid only as long as that table and
// changes with it. Invalid and disabled entries are skipped, the first matching name wins, and
// nullptr means no usable user.
const UserStruct* FindUser(const UserCfgStruct& stUsers, const std::string& strName) {
  for (const UserStruct& stUser : stUsers.User) {
    if (stUser.Valid == 0 || stUser.UserEnable.Enable == 0) continue;
    if (NvrCommon::BoundedText(stUser.UserName, sizeof stUser.UserName) == strName) return &stUser;
  }
  return nullptr;
}

}  // namespace

// Refreshes just the copy for the layout in use: block 221 for the extended one, block 127
// otherwise. The block is read into a local first, so a failure returns -1 with the mirror
// unchanged.
int32_t LoadDiskInfo(NCL::ICiu& ciu, int32_t hUser) {
  NCL::CConfigMirror& mirror = CConfigStore::Instance().Mirror();
  if (NvrCommon::ActiveDeviceContext().bExtendedDiskLayout) {
    StorageCfgEXStruct stDisk{};
    if (!ReadBlock(ciu, hUser, 221, stDisk)) return -1;
    mirror.m_stStorageEx.stWorking = stDisk;
  } else {
    StorageCfgStruct stDisk{};
    if (!ReadBlock(ciu, hUser, 127, stDisk)) return -1;
    mirror.m_stStorage.stWorking = stDisk;
  }
  return 0;
}

int32_t LoadAllConfig(NCL::ICiu& ciu, const tagLoadContext& stContext) {
  CConfigStore& store = CConfigStore::Instance();
  const int32_t hUser = stContext.hUser;
  NvrCommon::tagActiveDeviceContext& stDevice = NvrCommon::ActiveDeviceContext();
  // Cleared before the first read, so after a load that stops halfway SaveAllConfig and
  // SaveChannelBindings refuse to run until a complete load succeeds.
  store.m_bLoaded = false;
  const int32_t nChannels = CConfigStore::ChannelCount();

  // Entries beyond the channel count keep what they held; the alarm-output table has 8.
  for (int32_t n = 0; n < nChannels; ++n) {
    store.m_astChannelFonts[n].m_nWeight = kUnsetFontWeight;
    store.m_astAlarmInFonts[n].m_nWeight = kUnsetFontWeight;
    if (n < kMaxAlarmOutputs) store.m_astAlarmOutFonts[n].m_nWeight = kUnsetFontWeight;
  }
  store.m_stDeviceNameFont.m_nWeight = kUnsetFontWeight;

  DeviceCfgStruct& stSettings = store.DeviceSettings().stWorking;
  // An answered block with Valid equal to 0 is treated like a failed read.
  if (!ReadBlock(ciu, hUser, 125, stSettings) || stSettings.Valid == 0) return -1;
  if (stDevice.bWideText) TitleFontOf(stSettings.DvrAlias_1, store.m_stDeviceNameFont);
  else TitleFontOf(stSettings.DvrAlias, store.m_stDeviceNameFont);

  PicCfgStruct& stPicture = store.Picture().stWorking;
  if (!ReadBlock(ciu, hUser, 105, stPicture)) return -1;
  for (int32_t n = 0; n < nChannels; ++n) {
    if (stDevice.bWideText) TitleFontOf(stPicture.ChName_1[n], store.m_astChannelFonts[n]);
    else TitleFontOf(stPicture.ChName[n], store.m_astChannelFonts[n]);
  }

  if (!ReadBlock(ciu, hUser, 101, store.Network().stWorking)) return -1;
  // The protocol table is requested with its size preset in the buffer; the other blocks are
  // requested with length 0.
  const uint32_t dwPtzLength = sizeof store.m_stPtzProtocols.stWorking;
  NVR_DEBUG_LOG << "DvrPTZProtol " + std::to_string(dwPtzLength);
  if (!ReadBlock(ciu, hUser, 113, store.m_stPtzProtocols.stWorking, dwPtzLength)) return -1;
  if (!ReadBlock(ciu, hUser, 115, store.m_stDecoder.stWorking)) return -1;
  AlarmCfgStruct& stAlarm = store.m_stAlarm.stWorking;
  if (!ReadBlock(ciu, hUser, 117, stAlarm)) return -1;
  for (int32_t n = 0; n < kMaxChannels; ++n) {
    if (stDevice.bWideText) TitleFontOf(stAlarm.AlarmInAlias_1[n], store.m_astAlarmInFonts[n]);
    else TitleFontOf(stAlarm.AlarmInAlias[n], store.m_astAlarmInFonts[n]);
  }
  for (int32_t n = 0; n < kMaxAlarmOutputs; ++n) {
    if (stDevice.bWideText) TitleFontOf(stAlarm.AlarmOutAlias_1[n], store.m_astAlarmOutFonts[n]);
    else TitleFontOf(stAlarm.AlarmOutAlias[n], store.m_astAlarmOutFonts[n]);
  }
  if (!ReadBlock(ciu, hUser, 123, store.DeviceInfo().stWorking)) return -1;
  stDevice.bWideText = true;
  if (!ReadBlock(ciu, hUser, 129, store.m_stDeviceState.stWorking)) return -1;
  if (!ReadBlock(ciu, hUser, 107, store.m_stCompress.stWorking)) return -1;
  if (!ReadBlock(ciu, hUser, 121, store.Users().stWorking)) return -1;

  // Needs the user block read just before. The pointer refers to the store's working copy, so
  // editing or reloading the users changes what it shows. Without an enabled entry for the
  // logged-in name the load fails.
  stDevice.gpUserRight = FindUser(store.Users().stWorking, stContext.strUserName);
  if (stDevice.gpUserRight == nullptr) {
    NVR_DEBUG_LOG << "Get User Cfg Succeed, but gpUserRight == NULL. user = " + stContext.strUserName;
    return -1;
  }

  // The result is ignored on purpose of the flow: a device whose disk block cannot be read still
  // loads, with the disk copies left as they were.
  LoadDiskInfo(ciu, hUser);

  if (!ReadBlock(ciu, hUser, 109, store.m_stSchedule.stWorking)) return -1;
  if (!ReadBlock(ciu, hUser, 131, store.m_stMaintenance.stWorking)) return -1;
  if (!ReadBlock(ciu, hUser, 133, store.m_stCustom.stWorking)) return -1;
  if (!ReadBlock(ciu, hUser, 111, store.m_stTime.stWorking)) return -1;
  if (!ReadBlock(ciu, hUser, 103, store.m_stNetManager.stWorking)) return -1;
  // Depends on the device information from block 123. For a board without source binding both
  // copies of the source devices stay untouched, so the snapshot is taken inside the branch.
  if (store.DeviceInfo().stWorking.BoardType != kBoardWithoutSourceBinding) {
    if (!ReadBlock(ciu, hUser, 139, store.m_stSourceDevices.stWorking)) return -1;
    Snapshot(store.m_stSourceDevices);
  }

  tagDecoderCopies& stDecoders = store.m_stDecoderChannels;
  const int32_t nDecoderChannels = store.DecoderChannelCount();
  for (int32_t n = 0; n < kMaxChannels; ++n) {
    // Entries past the device's decoder count are cleared as well, so no record of an earlier load
    // survives there. Both copies then match, and a save sees no change in them.
    stDecoders.astWorking[n] = DecoderChannelInfo{};
    // A channel the device cannot read keeps a cleared record; the load goes on.
    if (n < nDecoderChannels) ciu.DecoderGetChannelInformation(hUser, static_cast<uint32_t>(n), &stDecoders.astWorking[n]);
    stDecoders.astSnapshot[n] = stDecoders.astWorking[n];
  }

  // Reached only when every required block was read, so an aborted load does not replace these
  // snapshots with a mix of old and new data.
  Snapshot(store.DeviceSettings());
  Snapshot(store.Picture());
  Snapshot(store.m_stTime);
  Snapshot(store.Network());
  Snapshot(store.m_stPtzProtocols);
  Snapshot(store.m_stDecoder);
  Snapshot(store.m_stAlarm);
  Snapshot(store.DeviceInfo());
  Snapshot(store.m_stDeviceState);
  Snapshot(store.Users());
  Snapshot(store.m_stSchedule);
  Snapshot(store.m_stCompress);
  Snapshot(store.m_stNetManager);
  Snapshot(store.m_stMaintenance);
  Snapshot(store.m_stCustom);

  // After the snapshot, so a corrected value counts as a change at the next save.
  CorrectCompressLimits(store.m_stCompress.stWorking, nChannels);
  // Computed from the corrected compress block and the custom block, so it has to follow both
  // reads and the correction.
  store.m_dwHighResolutionChannelMask =
      HighResolutionChannelMaskOf(store.m_stCompress.stWorking, store.m_stCustom.stWorking);
  // Set last: from here on the save functions accept the store.
  store.m_bLoaded = true;
  return 0;
}

}  // namespace NvrConfig
