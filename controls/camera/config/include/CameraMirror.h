#pragma once

// The configuration mirror of the camera dialog: per block a working copy that the pages edit and
// a load snapshot that the save compares against, and the fonts that render the titles.
//
// The mirror belongs to one login: binding it to another login handle, and closing the dialog,
// wipes every copy (the copies hold the PPPoE, DDNS and user passwords), so one camera's settings
// never show or go out for another.

#include <cstdint>
#include <string>
#include <vector>

#include "CameraBlocks.h"
#include "ClientApiTypes.h"

namespace CameraConfig {

struct tagBlockCopies {
  std::vector<uint8_t> vecWorking;
  std::vector<uint8_t> vecSnapshot;
};

class CCameraMirror {
 public:
  CCameraMirror();
  ~CCameraMirror() { Wipe(); }
  CCameraMirror(const CCameraMirror&) = delete;
  CCameraMirror& operator=(const CCameraMirror&) = delete;

  // Makes the mirror that of the login; another login than the one bound wipes it first.
  void Bind(int32_t hUser);
  int32_t BoundLogin() const { return m_hUser; }
  // Every copy and font back to zero (overwritten), bound to no login.
  void Wipe();

  std::vector<uint8_t>& Working(eBlock eId) { return m_aCopies[Index(eId)].vecWorking; }
  std::vector<uint8_t>& Snapshot(eBlock eId) { return m_aCopies[Index(eId)].vecSnapshot; }
  const std::vector<uint8_t>& Working(eBlock eId) const { return m_aCopies[Index(eId)].vecWorking; }
  const std::vector<uint8_t>& Snapshot(eBlock eId) const { return m_aCopies[Index(eId)].vecSnapshot; }
  void TakeSnapshot(eBlock eId) { Snapshot(eId) = Working(eId); }
  // The first word of the snapshot is 1.
  bool SnapshotLoaded(eBlock eId) const { return Get32(Snapshot(eId), 0) == 1; }
  // The first words of working copy and snapshot are both 1.
  bool BothLoaded(eBlock eId) const { return Get32(Working(eId), 0) == 1 && SnapshotLoaded(eId); }
  bool Changed(eBlock eId) const { return Working(eId) != Snapshot(eId); }

  // The fonts of the titles (92-byte records): the device title, the channel titles, the first
  // and second custom OSD texts of each channel, the alarm input and output names.
  LatticeFont m_stDeviceTitleFont{};
  LatticeFont m_astChannelFonts[kMaxChannels]{};
  LatticeFont m_astOsdText1Fonts[kMaxChannels]{};
  LatticeFont m_astOsdText2Fonts[kMaxChannels]{};
  LatticeFont m_astAlarmInFonts[kMaxChannels]{};
  LatticeFont m_astAlarmOutFonts[kMaxChannels]{};

 private:
  static int32_t Index(eBlock eId) { return static_cast<int32_t>(eId); }
  tagBlockCopies m_aCopies[kBlockCount];
  int32_t m_hUser = -1;
};

// The font record of a title entry whose apply flag is set: height, weight, charset, the fixed
// precision bytes 3, 2, 1, 2 and the face name; an entry with flag 0 leaves the record as it was.
void FontFromTitle(const std::vector<uint8_t>& vecBlock, std::size_t entryOffset, LatticeFont& stFont);

// The names the main view shows, as the working copies hold them (UTF-8): the device title of
// block 125 and the title of a channel (0..15) of block 105; empty outside the table.
std::string DeviceNameOf(const CCameraMirror& mirror);
std::string ChannelTitleOf(const CCameraMirror& mirror, int32_t nChannel);

}  // namespace CameraConfig
