#pragma once

// The sub-stream page without Qt: per channel the sub-stream's bit rate and frame rate
// (AuxCompressInfo of the compression block's channel record) and their copy to other channels.
// Showing a channel reads only; the user's choices write copy A.

#include <cstdint>

#include "ClientConfigTypes.h"

namespace NvrConfig {

class CConfigStore;

struct tagSubStreamView {
  bool bValid = false;
  // 0 off (the rate rows are hidden and the copy row moves up into their place), 1 on.
  int32_t nSwitch = 0;
  int32_t nBitrate = 0;
  int32_t nFrameRate = 0;
};

// How far the copy row moves up while the rate rows are hidden, in pixels.
constexpr int32_t kSubStreamRowShift = 55;

int32_t SubStreamBitrateOfEntry(int32_t nEntry);    // 32 without an entry
int32_t SubStreamFrameRateOfEntry(int32_t nEntry);  // 15 without an entry
int32_t SubStreamBitrateEntry(int32_t nKbits);      // 0 for values outside the list
int32_t SubStreamFrameRateEntry(int32_t nRate);

class CSubStreamModel {
 public:
  explicit CSubStreamModel(CConfigStore& store) : m_store(store) {}
  int32_t ChannelCount() const;
  tagSubStreamView View(int32_t nChannel) const;
  void SelectBitrate(int32_t nChannel, int32_t nEntry);
  void SelectFrameRate(int32_t nChannel, int32_t nEntry);
  // The shown switch, bit rate and frame rate, Present 1, into one channel (entry n: channel n - 1)
  // or every other channel (entry 0).
  void Copy(int32_t nChannel, int32_t nEntry);

 private:
  AuxCompressInfoStruct* Aux(int32_t nChannel) const;
  CConfigStore& m_store;
};

}  // namespace NvrConfig
