#pragma once

// The record pages (base, manual and event recording) and what they share: the lists they offer,
// the value each entry stands for, the preset displays by the channel's resolution capability and
// the codec-resource setting, and the stream logic over RecordPara[k] of copy A of the compression
// block. A page's model only computes what its controls show (View) from copy A; only the user's
// actions (the Select*, Copy* and Set* calls) write copy A. So showing a channel never changes what
// the next save sends, and every stored value comes from the tables here, never from a shown text.

#include <cstdint>
#include <string>
#include <vector>

#include "ClientConfigTypes.h"

namespace NvrConfig {

class CConfigStore;

// A shown text: a language key ("IDS_..."), or a literal text (resolution names); with nKbits set,
// the number followed by the text of IDS_KBITS.
struct tagText {
  std::string strKey;
  int32_t nKbits = 0;
  bool operator==(const tagText&) const = default;
};

// One row of the resolution table: the text, the channel's capability bit, the value Resolution
// stores.
struct tagResolutionRow {
  const char* pszText;
  uint32_t dwCapability;
  int32_t nStored;
};

constexpr int32_t kMinBitrate = 128;
constexpr int32_t kMaxBitrate = 10240;
constexpr int32_t kMinDelay = 10;
constexpr int32_t kMaxDelay = 300;
// The user-defined entries of the limit list (kbit/s) and of the delay list.
constexpr int32_t kUserDefinedLimitEntry = 8;
constexpr int32_t kUserDefinedDelayEntry = 2;
constexpr int32_t kFrameRateEntries = 9;

const std::vector<tagResolutionRow>& RecordResolutionTable();
// The row of a capability bit or of a stored value; nullptr when there is none.
const tagResolutionRow* ResolutionRowOfBit(uint32_t dwBit);
const tagResolutionRow* ResolutionRowOfStored(int32_t nStored);
const tagResolutionRow* ResolutionRowOfText(const std::string& strText);

int32_t ClampBitrate(int64_t nKbits);
int32_t ClampDelay(int64_t nSeconds);
// The leading decimal number of a typed text (blanks and one sign first); 0 without digits.
int64_t LeadingNumber(const std::string& strText);

int32_t FrameRateToEntry(int32_t nRate);   // -1: no entry
int32_t EntryToFrameRate(int32_t nEntry);  // 255 for no entry
int32_t BitrateLimitToEntry(int32_t nKbits);
int32_t PreRecordToEntry(int32_t nSeconds);
int32_t EntryToPreRecord(int32_t nEntry);
int32_t DelayToEntry(int32_t nSeconds);
// The user-defined entry keeps the stored delay; the result lies in 10..300.
int32_t EntryToDelay(int32_t nEntry, int32_t nStored);
// The kbit/s a limit key stands for (IDS_RECORD_BASE_PAGE_WLSX_nn and _WLSX_ML_nn); 0 for others.
int32_t LimitKbitsOfKey(const std::string& strKey);
// How many frame-rate entries a device type offers for a resolution text; -1: the list is not
// refilled.
int32_t FrameRateEntryLimit(uint32_t dwBoardType, const std::string& strResolution);
// "IDS_ALARM_CHANNEL_001" for channel 0.
std::string ChannelKey(int32_t nChannel);

// Bit c: channel c may be shown resolutions above CIF. Worked out from the loaded blocks: every
// channel when channel 0 can record D1 or the codec-resource setting is absent or off, else the
// setting's channel mask.
uint32_t HighResolutionChannelMaskOf(const CompressCfgStruct& stCompress, const DeviceCustomStruct& stCustom);

enum class eRecordPage : int32_t { eBase = 0, eManual = 1, eEvent = 2 };

// Everything the record page's controls show for one channel.
struct tagRecordView {
  int32_t nChannel = 0;
  std::vector<tagText> vecChannels;
  // The base page shows only the "no source bound" text for a channel without a source.
  bool bUnbound = false;

  std::vector<tagText> vecStreamTypes;
  int32_t nStreamType = 0;
  bool bStreamTypeEnabled = true;
  int32_t nQuality = 0;

  // The four displays (shown read-only for a preset); an empty key keeps the display's text.
  bool bResolutionDisplay = false, bTypeDisplay = false, bLimitDisplay = false, bFrameRateDisplay = false;
  tagText stResolutionDisplay, stTypeDisplay, stLimitDisplay, stFrameRateDisplay;
  // The four combos of the user-defined entry.
  bool bResolutionCombo = false, bTypeCombo = false, bLimitCombo = false, bFrameRateCombo = false;
  std::vector<tagText> vecResolutions;
  int32_t nResolution = -1;
  int32_t nBitrateType = 0;
  std::vector<tagText> vecLimits;
  int32_t nLimit = 0;
  int32_t nFrameRateCount = kFrameRateEntries;
  int32_t nFrameRate = 0;
  std::string strLimitLabel;
  bool bBitrateInput = false;

  bool bPreRecordRows = false;
  int32_t nPreRecord = 0;
  int32_t nDelay = 0;
  bool bDelayInput = false;
  bool bPreRecordEnabled = true;

  bool bCopyRows = false;
  bool bCopyTypeEnabled = false;
  std::vector<tagText> vecCopyTypes;
  std::vector<tagText> vecCopyChannels;
};

class CRecordStreamModel {
 public:
  CRecordStreamModel(eRecordPage ePage, CConfigStore& store);

  eRecordPage Page() const { return m_ePage; }
  int32_t RecordIndex() const { return static_cast<int32_t>(m_ePage); }
  int32_t ChannelCount() const;

  // What the controls show for channel nChannel (brought into the channel list). Reads only.
  tagRecordView View(int32_t nChannel) const;

  // The user's choices on channel nChannel; each writes copy A at once.
  void SelectStreamType(int32_t nChannel, int32_t nEntry);
  void SelectQuality(int32_t nChannel, int32_t nQuality);
  void SelectResolution(int32_t nChannel, int32_t nEntry);
  void SelectBitrateType(int32_t nChannel, int32_t nType);
  void SelectLimit(int32_t nChannel, int32_t nEntry);
  void SelectFrameRate(int32_t nChannel, int32_t nEntry);
  void SelectPreRecord(int32_t nChannel, int32_t nEntry);
  void SelectDelay(int32_t nChannel, int32_t nEntry);
  // Copies the channel's record over the record types the entry of the copy list names.
  void CopyToRecordType(int32_t nChannel, int32_t nEntry);
  // Entry 0: every other channel; entry n: channel n - 1. The channel's record as shown, and on
  // pages with pre-record and delay the shown pre-record and delay.
  void CopyToChannel(int32_t nChannel, int32_t nEntry, int32_t nPreRecordEntry, int32_t nDelayEntry);

  // The user-defined dialogs: the typed text is stored when in range; else the message key.
  static const char* SetUserBitrate(CConfigStore& store, int32_t nChannel, int32_t nRecordIndex,
                                    const std::string& strText);
  static const char* SetUserDelay(CConfigStore& store, int32_t nChannel, const std::string& strText);

 private:
  struct tagPreset;
  tagPreset PresetOf(int32_t nChannel, int32_t nQuality) const;
  bool Reduced(int32_t nChannel) const;
  bool CodecResourceInForce() const;
  std::vector<tagText> UserResolutions(int32_t nChannel) const;
  int32_t ResolutionEntryOf(int32_t nChannel, const std::vector<tagText>& vecList) const;
  CompressChannelStruct* Channel(int32_t nChannel) const;
  CompressInfoStruct* Record(int32_t nChannel) const;

  eRecordPage m_ePage;
  CConfigStore& m_store;
};

}  // namespace NvrConfig
