/*
 * Shows and edits the sub-stream settings of each channel in the compression block's working copy.
 * View turns stored values into list entries, the Select functions turn entries back into values,
 * and Copy passes one channel's shown settings to others. Aux checks the channel number for all of
 * them, and nothing is sent to the device here.
 */
#include "SubStream.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "ConfigStore.h"

namespace NvrConfig {

namespace {

constexpr std::array<int32_t, 6> kBitrates = {32, 48, 64, 128, 256, 512};
constexpr std::array<int32_t, 5> kFrameRates = {255, 1, 5, 10, 15};

// A value not in the list maps to entry 0: for frame rates that is 255, whereas an entry out of
// range gives 15.
template <std::size_t N>
int32_t EntryOf(const std::array<int32_t, N>& aValues, int32_t nValue) {
  const auto it = std::find(aValues.begin(), aValues.end(), nValue);
  return it == aValues.end() ? 0 : static_cast<int32_t>(it - aValues.begin());
}

}  // namespace

int32_t SubStreamBitrateOfEntry(int32_t nEntry) {
  return nEntry >= 0 && nEntry < static_cast<int32_t>(kBitrates.size()) ? kBitrates[nEntry] : 32;
}
int32_t SubStreamFrameRateOfEntry(int32_t nEntry) {
  return nEntry >= 0 && nEntry < static_cast<int32_t>(kFrameRates.size()) ? kFrameRates[nEntry] : 15;
}
int32_t SubStreamBitrateEntry(int32_t nKbits) { return EntryOf(kBitrates, nKbits); }
int32_t SubStreamFrameRateEntry(int32_t nRate) { return EntryOf(kFrameRates, nRate); }

int32_t CSubStreamModel::ChannelCount() const { return CConfigStore::ChannelCount(); }

AuxCompressInfoStruct* CSubStreamModel::Aux(int32_t nChannel) const {
  if (nChannel < 0 || nChannel >= ChannelCount()) return nullptr;
  return &m_store.m_stCompress.stWorking.CompressChannel[nChannel].AuxCompressInfo;
}

tagSubStreamView CSubStreamModel::View(int32_t nChannel) const {
  tagSubStreamView stView;
  const AuxCompressInfoStruct* pAux = Aux(nChannel);
  if (pAux == nullptr) return stView;
  stView.bValid = true;
  // Only exactly 1 counts as on.
  stView.nSwitch = pAux->Enalbe == 1 ? 1 : 0;
  stView.nBitrate = SubStreamBitrateEntry(pAux->VideoBitrate);
  stView.nFrameRate = SubStreamFrameRateEntry(pAux->VideoFrameRate);
  return stView;
}

void CSubStreamModel::SelectBitrate(int32_t nChannel, int32_t nEntry) {
  if (AuxCompressInfoStruct* pAux = Aux(nChannel)) pAux->VideoBitrate = SubStreamBitrateOfEntry(nEntry);
}

void CSubStreamModel::SelectFrameRate(int32_t nChannel, int32_t nEntry) {
  if (AuxCompressInfoStruct* pAux = Aux(nChannel)) pAux->VideoFrameRate = SubStreamFrameRateOfEntry(nEntry);
}

// Entry 0 means all other channels; otherwise entry n means channel n - 1, so 3 copies to channel
// 2. The source is never written.
void CSubStreamModel::Copy(int32_t nChannel, int32_t nEntry) {
  const tagSubStreamView stView = View(nChannel);
  if (!stView.bValid || nEntry < 0 || nEntry > ChannelCount()) return;
  // The values pass through the list entries, so an unlisted bitrate of 100 is copied as 32, the
  // value the view shows.
  const AuxCompressInfoStruct stAux{1, stView.nSwitch, SubStreamFrameRateOfEntry(stView.nFrameRate),
                                    SubStreamBitrateOfEntry(stView.nBitrate)};
  for (int32_t n = 0; n < ChannelCount(); ++n)
    if (n != nChannel && (nEntry == 0 || n == nEntry - 1)) *Aux(n) = stAux;
}

}  // namespace NvrConfig
