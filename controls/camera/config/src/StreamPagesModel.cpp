/*
 * Maps the list entries of the HD network stream page and the sub-stream page to numeric words of
 * the compression block, in the mirror's working copy. The View methods work out the entries from
 * the stored values on each call, and the Select methods write the value for a chosen entry
 * straight into the block. The HD network stream has a single group of settings, while sub-stream
 * settings exist per channel and can be spread to other channels by Copy.
 */
#include "StreamPagesModel.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "RecordPagesModel.h"
#include "RecordStream.h"
#include "SubStream.h"

namespace CameraConfig {

namespace {

// The index is the list entry, used in both directions by the two conversion functions below.
constexpr std::array<int32_t, 5> kSubFrameRates = {1, 5, 10, 15, 255};

}  // namespace

// ----- HD network stream

int32_t CHdNetPageModel::Get(std::size_t field) const {
  return Get32(m_tabs.Mirror().Working(eBlock::eCompress), Compress::kHdNet + field);
}
void CHdNetPageModel::Set(std::size_t field, int32_t nValue) {
  Set32(m_tabs.Mirror().Working(eBlock::eCompress), Compress::kHdNet + field, nValue);
}

tagHdNetView CHdNetPageModel::View() const {
  tagHdNetView stView;
  stView.vecBitrateKeys = NumberedKeys("IDS_RECORD_BASE_PAGE_WLSX_%02d", 1, 4);
  stView.vecBitrateKeys.push_back("IDS_RECORD_BASE_PAGE_WLSX_09");
  const int32_t nKbits = Get(StreamRecord::kBitrateH);
  // Whole multiples of 1024 up to 4096 are entries 0 to 3, so 2048 is entry 1. Values such as 1500
  // or 5120 fall to the user-defined entry, which also opens the input.
  stView.nBitrate = nKbits > 0 && nKbits % 1024 == 0 && nKbits <= 4096 ? nKbits / 1024 - 1 : kUserDefinedEntry;
  stView.bBitrateInput = stView.nBitrate == kUserDefinedEntry;
  stView.vecFrameRateKeys = NumberedKeys("IDS_RECORD_BASE_PAGE_ZL_%02d", 1, 9);
  stView.nFrameRate = NvrConfig::FrameRateToEntry(Get(StreamRecord::kFrameRate));
  // The capability bits are read from channel 0's entry and decide the resolution list for the
  // whole page.
  const uint32_t dwCaps = static_cast<uint32_t>(
      Get32(m_tabs.Mirror().Working(eBlock::eCompress), CompressEntry(0) + CompressChannel::kHdNetResolutionCap));
  stView.bResolution = dwCaps != 0;
  stView.vecResolutions = ResolutionNamesOfCaps(dwCaps);
  const std::string strStored = ResolutionNameOfCode(Get(StreamRecord::kResolution));
  const auto it = std::find(stView.vecResolutions.begin(), stView.vecResolutions.end(), strStored);
  // A stored resolution that the list does not offer shows as the first entry; nothing is written
  // until the user selects.
  stView.nResolution = it == stView.vecResolutions.end() ? 0 : static_cast<int32_t>(it - stView.vecResolutions.begin());
  return stView;
}

void CHdNetPageModel::SelectBitrate(int32_t nEntry) {
  if (nEntry < 0 || nEntry > kUserDefinedEntry) return;
  // Choosing the user-defined entry keeps the present rate as its starting value, limited to
  // 128..5120. A stored 64 would become 128.
  const int32_t nKbits = nEntry == kUserDefinedEntry ? Get(StreamRecord::kBitrateH) : (nEntry + 1) * 1024;
  Set(StreamRecord::kBitrateH, std::clamp(nKbits, 128, 5120));
}

void CHdNetPageModel::SelectFrameRate(int32_t nEntry) {
  Set(StreamRecord::kFrameRate, NvrConfig::EntryToFrameRate(nEntry));
}

void CHdNetPageModel::SelectResolution(int32_t nEntry) {
  // The list is rebuilt from the same capability bits the page was filled from, so the entry
  // number refers to the same names.
  const tagHdNetView stView = View();
  if (nEntry < 0 || nEntry >= static_cast<int32_t>(stView.vecResolutions.size())) return;
  // A name without a code gives a negative number, which is stored as 0.
  Set(StreamRecord::kResolution, std::max(ResolutionCodeOfName(stView.vecResolutions[nEntry]), 0));
}

// ----- Sub-stream

int32_t SubStreamFrameRateOf(int32_t nEntry) {
  // An entry outside the list yields 15, the value of entry 3.
  return nEntry >= 0 && nEntry < static_cast<int32_t>(kSubFrameRates.size()) ? kSubFrameRates[nEntry] : 15;
}
// Returns -1 for a rate that is not in the list; View turns that into entry 0.
int32_t SubStreamFrameRateEntryOf(int32_t nRate) {
  const auto it = std::find(kSubFrameRates.begin(), kSubFrameRates.end(), nRate);
  return it == kSubFrameRates.end() ? -1 : static_cast<int32_t>(it - kSubFrameRates.begin());
}

std::size_t CSubStreamPageModel::At(int32_t nChannel) const {
  // Clamping keeps the offset within the table of channels: -1 addresses channel 0, and a number
  // too high addresses the last channel.
  return CompressEntry(std::clamp<int32_t>(nChannel, 0, static_cast<int32_t>(kMaxChannels) - 1)) +
         CompressChannel::kSubStream;
}

tagSubStreamView CSubStreamPageModel::View(int32_t nChannel) const {
  const auto& vecCompress = m_tabs.Mirror().Working(eBlock::eCompress);
  tagSubStreamView stView;
  // The key ending in 02 comes first so that the entry number equals the stored enable word, which
  // SelectSwitch writes unchanged.
  stView.vecSwitchKeys = {"IDS_RECORD_SUBSTREAM_PAGE_ZML02", "IDS_RECORD_SUBSTREAM_PAGE_ZML01"};
  stView.vecBitrateKeys = NumberedKeys("IDS_RECORD_SUBSTREAM_PAGE_ZMLWL%02d", 1, 6);
  stView.vecFrameRateKeys = NumberedKeys("IDS_RECORD_SUBSTREAM_PAGE_ZMLZL%02d", 1, 5);
  stView.nSwitch = Get32(vecCompress, At(nChannel) + SubStream::kEnable) == 1 ? 1 : 0;
  stView.nBitrate = NvrConfig::SubStreamBitrateEntry(Get32(vecCompress, At(nChannel) + SubStream::kBitrate));
  stView.nFrameRate = std::max(SubStreamFrameRateEntryOf(Get32(vecCompress, At(nChannel) + SubStream::kFrameRate)), 0);
  return stView;
}

void CSubStreamPageModel::SelectSwitch(int32_t nChannel, int32_t nEntry) {
  if (nEntry == 0 || nEntry == 1) Set32(m_tabs.Mirror().Working(eBlock::eCompress), At(nChannel) + SubStream::kEnable, nEntry);
}

void CSubStreamPageModel::SelectBitrate(int32_t nChannel, int32_t nEntry) {
  Set32(m_tabs.Mirror().Working(eBlock::eCompress), At(nChannel) + SubStream::kBitrate,
        NvrConfig::SubStreamBitrateOfEntry(nEntry));
}

void CSubStreamPageModel::SelectFrameRate(int32_t nChannel, int32_t nEntry) {
  Set32(m_tabs.Mirror().Working(eBlock::eCompress), At(nChannel) + SubStream::kFrameRate, SubStreamFrameRateOf(nEntry));
}

void CSubStreamPageModel::Copy(int32_t nChannel, int32_t nEntry) {
  if (nEntry < 0 || nEntry > 16) return;
  // The settings pass through the shown entries, so targets receive listed values. A source rate
  // of 12 shows as entry 0 and is copied as 1, while the source keeps 12.
  const tagSubStreamView stView = View(nChannel);
  auto& vecCompress = m_tabs.Mirror().Working(eBlock::eCompress);
  // The same clamp as in At, so that the channel skipped below is the one the settings were read
  // from.
  const int32_t c = std::clamp<int32_t>(nChannel, 0, static_cast<int32_t>(kMaxChannels) - 1);
  for (int32_t i = 0; i < m_tabs.Device().nChannelCount; ++i) {
    // Entry 0 means every other channel, and entry n means channel index n - 1: entry 3 writes
    // index 2. The source itself is passed over.
    if (i == c || (nEntry != 0 && i != nEntry - 1)) continue;
    const std::size_t at = At(i);
    Set32(vecCompress, at + SubStream::kValid, 1);
    Set32(vecCompress, at + SubStream::kEnable, stView.nSwitch);
    Set32(vecCompress, at + SubStream::kFrameRate, SubStreamFrameRateOf(stView.nFrameRate));
    Set32(vecCompress, at + SubStream::kBitrate, NvrConfig::SubStreamBitrateOfEntry(stView.nBitrate));
    // The GOV setting is not copied; each target has its own marked as not valid and zeroed.
    Set32(vecCompress, at + SubStream::kGovValid, 0);
    Set32(vecCompress, at + SubStream::kGov, 0);
  }
}

}  // namespace CameraConfig
