/*
 * Reads a camera's configuration into the mirror, one numbered group of blocks at a time.
 * LoadGroupConfig builds a short-lived CLoader and calls the method for the group. Groups 1 to 5
 * and 7 return at once if their main block is already loaded; otherwise they read into the working
 * copies, correct or evaluate some values, and then take the snapshots against which later edits
 * are compared. A required read that fails ends the group with -1 before its main block's snapshot
 * is taken. Groups 6 and 8 read on each call.
 */
#include <algorithm>

#include "BlockIo.h"
#include "CameraTabModel.h"

namespace CameraConfig {

namespace {

// Holds references to the mirror, the link and the device, so all three must outlive it.
class CLoader {
 public:
  CLoader(CCameraMirror& mirror, IConfigLink& link, const tagCameraDevice& stDevice)
      : m_mirror(mirror), m_link(link), m_stDevice(stDevice) {}

  // Into the block's working copy.
  int32_t Read(eBlock eId) { return ReadBlock(m_link, m_stDevice.hUser, BlockInfo(eId), m_mirror.Working(eId)); }
  // Reads past the working copy straight into the snapshot; Group2 uses it for the sensor block
  // and copies it back afterwards.
  int32_t ReadSnapshot(eBlock eId) {
    return ReadBlock(m_link, m_stDevice.hUser, BlockInfo(eId), m_mirror.Snapshot(eId));
  }
  // An optional sub-block: the device's "not supported" leaves the copy as it was.
  bool ReadOptional(eBlock eId) {
    const int32_t nResult = Read(eId);
    return nResult == 0 || nResult == kResultNotSupported;
  }

  int32_t Group1() {
    if (m_mirror.BothLoaded(eBlock::eDevice)) return 0;
    // A read that succeeds but leaves word 0 at zero also counts as a failure.
    if (Read(eBlock::eDevice) != 0 || Get32(m_mirror.Working(eBlock::eDevice), 0) == 0) return -1;
    FontFromTitle(m_mirror.Working(eBlock::eDevice), Device::kTitle, m_mirror.m_stDeviceTitleFont);
    if (Read(eBlock::eTime) != 0 || Read(eBlock::eNetwork) != 0) return -1;
    Read(eBlock::eP2P);  // older cameras have no P2P part; the copy keeps what it held
    if (Read(eBlock::eCustom) != 0) return -1;
    // The snapshots wait until the required reads have succeeded, so a failure halfway does not
    // make the group look loaded.
    for (eBlock eId : {eBlock::eCustom, eBlock::eDevice, eBlock::eTime, eBlock::eNetwork, eBlock::eP2P})
      m_mirror.TakeSnapshot(eId);
    return 0;
  }

  int32_t Group2() {
    if (m_mirror.BothLoaded(eBlock::ePicture)) return 0;
    const int32_t nType = m_stDevice.nDeviceType;
    if (Read(eBlock::ePicture) != 0) return -1;
    for (int32_t c = 0; c < m_stDevice.nChannelCount; ++c)
      FontFromTitle(m_mirror.Working(eBlock::ePicture), Picture::kTitles + Title::kSize * c,
                    m_mirror.m_astChannelFonts[c]);
    if (!ReadOptional(eBlock::ePictureOsd)) return -1;
    if (nType == kTypePtzCamera && Read(eBlock::eImageModeTime) != 0) return -1;
    if (nType == 113 || nType == 116 || nType == 120 || nType == 121 || nType == 122)
      ReadSnapshot(eBlock::eIsp);  // a camera without the sensor block keeps the snapshot as it was
    if (Read(eBlock::eDecoder) != 0) return -1;
    // Group5 needs this block too. Its snapshot is taken right away, so a later failure in this
    // group does not cause it to be read again.
    if (nType != kTypeBoxCamera116 && !m_mirror.SnapshotLoaded(eBlock::ePtzProtocols)) {
      if (Read(eBlock::ePtzProtocols) != 0) return -1;
      m_mirror.TakeSnapshot(eBlock::ePtzProtocols);
    }
    if (!m_mirror.SnapshotLoaded(eBlock::eImageMode)) {
      // ReadOptional leaves the copy untouched when the camera does not support the block.
      // Clearing it first makes the snapshot zeros in that case and not leftover data.
      std::fill(m_mirror.Working(eBlock::eImageMode).begin(), m_mirror.Working(eBlock::eImageMode).end(), 0);
      if (!ReadOptional(eBlock::eImageMode)) return -1;
      m_mirror.TakeSnapshot(eBlock::eImageMode);
    }
    for (eBlock eId : {eBlock::ePicture, eBlock::ePictureOsd, eBlock::eImageModeTime, eBlock::eDecoder})
      m_mirror.TakeSnapshot(eId);
    // The reverse of the other blocks: the sensor data was read into the snapshot, so the working
    // copy is filled from there.
    m_mirror.Working(eBlock::eIsp) = m_mirror.Snapshot(eBlock::eIsp);
    return 0;
  }

  int32_t Group3() {
    if (m_mirror.SnapshotLoaded(eBlock::eAlarm)) return 0;
    if (Read(eBlock::eAlarm) != 0) return -1;
    const auto& vecAlarm = m_mirror.Working(eBlock::eAlarm);
    for (std::size_t i = 0; i < 16; ++i)
      FontFromTitle(vecAlarm, Alarm::kInputNames + Title::kSize * i, m_mirror.m_astAlarmInFonts[i]);
    // The block names the first 8 outputs; the fonts of outputs 9..16 keep what they held.
    for (std::size_t i = 0; i < 8; ++i)
      FontFromTitle(vecAlarm, Alarm::kOutputNames + Title::kSize * i, m_mirror.m_astAlarmOutFonts[i]);
    m_mirror.TakeSnapshot(eBlock::eAlarm);
    return 0;
  }

  int32_t Group4() {
    if (m_mirror.SnapshotLoaded(eBlock::eCompress)) return 0;
    if (Read(eBlock::eCompress) != 0) return -1;
    if (m_stDevice.nDeviceType == kTypeBoxCamera116) {
      // This camera type is not asked for the block; zeros stand in for it.
      std::fill(m_mirror.Working(eBlock::eRoi).begin(), m_mirror.Working(eBlock::eRoi).end(), 0);
    } else if (!ReadOptional(eBlock::eRoi)) {
      return -1;
    }
    // A camera without storage is not asked for a schedule, yet the snapshot below is still taken,
    // which leaves the two copies equal.
    if (m_stDevice.HasStorage() && Read(eBlock::eSchedule) != 0) return -1;
    // Must come before the snapshots: the corrected values are then in both copies and do not look
    // like edits by the user.
    ClampCompressConfig();
    for (eBlock eId : {eBlock::eCompress, eBlock::eRoi, eBlock::eSchedule}) m_mirror.TakeSnapshot(eId);
    return 0;
  }

  // Bit-rate limits of the three record streams at least 128, the delay after an event 10..300 s.
  void ClampCompressConfig() {
    auto& vecCompress = m_mirror.Working(eBlock::eCompress);
    for (int32_t n = 0; n < m_stDevice.nChannelCount; ++n) {
      const std::size_t base = Compress::kChannelSize * n;
      // The three offsets are within one channel's part. A limit of 64 becomes 128, while 512
      // stays.
      for (std::size_t offset : {72, 116, 160})
        Set32(vecCompress, offset + base, std::max(Get32(vecCompress, offset + base), 128));
      // A delay of 5 becomes 10, and 600 becomes 300.
      Set32(vecCompress, 16 + base, std::clamp(Get32(vecCompress, 16 + base), 10, 300));
    }
  }

  int32_t Group5() {
    if (m_mirror.SnapshotLoaded(eBlock::eNetManager)) return 0;
    // Group2 may have loaded the protocols already; a first word of 1 shows that the working copy
    // is filled.
    if (Get32(m_mirror.Working(eBlock::ePtzProtocols), 0) != 1) {
      if (Read(eBlock::ePtzProtocols) != 0) return -1;
      m_mirror.TakeSnapshot(eBlock::ePtzProtocols);
    }
    if (Read(eBlock::eNetManager) != 0 || Read(eBlock::eVedo) != 0) return -1;
    Read(eBlock::eGB28181);  // not every camera has the platform block
    if (Read(eBlock::eMaintenance) != 0) return -1;
    for (eBlock eId : {eBlock::eNetManager, eBlock::eVedo, eBlock::eGB28181, eBlock::eMaintenance})
      m_mirror.TakeSnapshot(eId);
    return 0;
  }

  int32_t Group7() {
    if (m_mirror.BothLoaded(eBlock::eUsers)) return 0;
    if (Read(eBlock::eUsers) != 0) return -1;
    m_mirror.TakeSnapshot(eBlock::eUsers);
    return 0;
  }

 private:
  CCameraMirror& m_mirror;
  IConfigLink& m_link;
  const tagCameraDevice& m_stDevice;
};

}  // namespace

// Returns 0 on success and -1 on failure. Group 6 reports success even if its read failed, and an
// unknown group number is accepted without doing anything.
int32_t LoadGroupConfig(CCameraMirror& mirror, IConfigLink& link, const tagCameraDevice& stDevice, int32_t nGroup) {
  CLoader loader(mirror, link, stDevice);
  switch (nGroup) {
    case 1: return loader.Group1();
    case 2: return loader.Group2();
    case 3: return loader.Group3();
    case 4: return loader.Group4();
    case 5: return loader.Group5();
    case 6:
      loader.Read(eBlock::eStorage);  // a failed read keeps the copy as it was
      return 0;
    case 7: return loader.Group7();
    case 8: return loader.Read(eBlock::eDeviceState) == 0 ? 0 : -1;
    default: return 0;
  }
}

}  // namespace CameraConfig
