#pragma once

// The HD network stream page (6030) and the sub-stream page (415) without Qt. The HD network page
// edits the HD network record of channel 1 (resolution by the channel's HD network capability
// bits, bit-rate limit, frame rate); the sub-stream page the channel's sub-stream (bit rate and
// frame rate from fixed lists, copy to other channels). Views only read; the Select* and Copy
// calls are the user's choices and write the working copy of the compression block.

#include <cstdint>
#include <string>
#include <vector>

#include "CameraTabModel.h"

namespace CameraConfig {

struct tagHdNetView {
  std::vector<std::string> vecBitrateKeys;  // 1024..4096 kbit/s, user-defined
  int32_t nBitrate = 0;
  bool bBitrateInput = false;
  std::vector<std::string> vecFrameRateKeys;
  int32_t nFrameRate = -1;  // -1: a stored rate without an entry
  bool bResolution = false;  // the camera reports HD network resolutions
  std::vector<std::string> vecResolutions;
  int32_t nResolution = 0;
};

class CHdNetPageModel {
 public:
  explicit CHdNetPageModel(CCameraTabModel& tabs) : m_tabs(tabs) {}
  tagHdNetView View() const;
  // Entries 0..3 store 1024..4096; the user-defined entry keeps the stored value (128..5120).
  void SelectBitrate(int32_t nEntry);
  void SelectFrameRate(int32_t nEntry);
  void SelectResolution(int32_t nEntry);
  static constexpr int32_t kUserDefinedEntry = 4;

 private:
  int32_t Get(std::size_t field) const;
  void Set(std::size_t field, int32_t nValue);
  CCameraTabModel& m_tabs;
};

// The sub-stream lists: bit rates 32..512 kbit/s, frame rates 1, 5, 10, 15 and full rate.
int32_t SubStreamFrameRateOf(int32_t nEntry);   // 15 without an entry
int32_t SubStreamFrameRateEntryOf(int32_t nRate);  // -1 without an entry

struct tagSubStreamView {
  int32_t nSwitch = 0;  // 0 off: the rate rows are hidden and the copy row moves up
  std::vector<std::string> vecSwitchKeys, vecBitrateKeys, vecFrameRateKeys;
  int32_t nBitrate = 0, nFrameRate = 0;  // entry 0 for stored values without an entry
};

class CSubStreamPageModel {
 public:
  explicit CSubStreamPageModel(CCameraTabModel& tabs) : m_tabs(tabs) {}
  tagSubStreamView View(int32_t nChannel) const;
  void SelectSwitch(int32_t nChannel, int32_t nEntry);
  void SelectBitrate(int32_t nChannel, int32_t nEntry);
  void SelectFrameRate(int32_t nChannel, int32_t nEntry);
  // The shown switch and rates (I-frame interval cleared) into channel nEntry - 1, or with entry
  // 0 into every other channel below the channel count.
  void Copy(int32_t nChannel, int32_t nEntry);

 private:
  std::size_t At(int32_t nChannel) const;
  CCameraTabModel& m_tabs;
};

}  // namespace CameraConfig
