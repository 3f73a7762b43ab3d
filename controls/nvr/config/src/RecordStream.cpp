/*
 * Turns a channel's stored recording parameters into what a settings page shows, and the page's
 * choices back into stored values. Tables and small converters translate between capability bits,
 * stored numbers, list positions and text keys. View builds the whole display for one channel,
 * while the Select, Copy and SetUser methods edit the store's working compression block in memory,
 * so a caller needs a new View to see their effect. PresetOf serves both directions, which keeps
 * what a preset shows and what it stores together. List positions are the contract between View
 * and the Select methods, so the order of a list can't change on one side alone.
 */
#include "RecordStream.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "ConfigStore.h"

namespace NvrConfig {

namespace {

// The CIF, D1 and SD1 texts repeat those of RecordResolutionTable, and FrameRateEntryLimit
// compares list texts with them exactly, so both places must change together.
constexpr const char* kCif = "CIF(352*288)";
constexpr const char* k2Cif = "2CIF(704*576)";
constexpr const char* kD1 = "D1(704*576)";
constexpr const char* kSd1 = "SD1(960*576)";
// What the preset displays show for the capability bits without a stored value of their own:
// 2CIF is kept as the value 2, which the reduced mode also names "2CIF".
constexpr int32_t k2CifStored = 2;

constexpr const char* kStatic01 = "IDS_RECORD_BASE_PAGE_STATIC_01";
constexpr const char* kStatic02 = "IDS_RECORD_BASE_PAGE_STATIC_02";
constexpr const char* kTypeByQuality = "IDS_RECORD_BASE_PAGE_WLLX_01";
constexpr const char* kTypeByLimit = "IDS_RECORD_BASE_PAGE_WLLX_02";
constexpr const char* kFullRate = "IDS_RECORD_BASE_PAGE_ZL_01";
constexpr const char* kFirstQualityLevel = "IDS_RECORD_BASE_PAGE_WZ_01";
constexpr const char* kUserDefined = "IDS_RECORD_BASE_PAGE_WLSX_09";
constexpr const char* kResolutionFbl01 = "IDS_RECORD_BASE_PAGE_FBL_01";
constexpr const char* kNoBind = "IDS_STR_NO_BIND";

// The position is the frame rate combo's entry. Entry 0 holds 255, the full rate, and is the
// fallback for anything unknown.
constexpr std::array<int32_t, kFrameRateEntries> kFrameRates = {255, 1, 2, 3, 6, 8, 10, 15, 20};
// The order in which the user-defined resolution list offers the capability bits.
constexpr std::array<uint32_t, 16> kUserResolutionOrder = {0x1,   0x40,   0x2,    0x80,    0x8,     0x100,
                                                           0x8000, 0x200, 0x400,  0x800,   0x1000,  0x2000,
                                                           0x4000, 0x40000, 0x20000, 0x10000};

// The preset displays when the codec-resource setting is not in force: the first capability bit
// present selects the row.
struct tagPresetRow {
  // Tested against the channel's capability word to select the row.
  uint32_t dwFirstBit;
  // The resolution bits of presets 0 to 2 are looked up in RecordResolutionTable, not tested
  // against the capability.
  uint32_t dwResolution0;
  uint32_t dwResolution1;
  // Limits exist for presets 1 and 2 only; PresetOf works out the limit shown for preset 0 from
  // the capability word.
  const char* pszLimit1;
  uint32_t dwResolution2;
  const char* pszLimit2;
};
// The order decides, since the first match wins: a capability of 0x4008 takes the 0x4000 row and
// never reaches 0x8. The bits 0x1 and 0x40 have no row of their own.
constexpr tagPresetRow kPresetRows[] = {
    {0x10000, 0x10000, 0x800, "IDS_RECORD_BASE_PAGE_WLSX_04", 0x200, "IDS_RECORD_BASE_PAGE_WLSX_02"},
    {0x20000, 0x20000, 0x4000, "IDS_RECORD_BASE_PAGE_WLSX_02", 0x400, "IDS_RECORD_BASE_PAGE_WLSX_01"},
    {0x40000, 0x40000, 0x800, "IDS_RECORD_BASE_PAGE_WLSX_02", 0x200, "IDS_RECORD_BASE_PAGE_WLSX_01"},
    {0x4000, 0x4000, 0x400, "IDS_RECORD_BASE_PAGE_WLSX_02", 0x8, "IDS_RECORD_BASE_PAGE_WLSX_01"},
    {0x2000, 0x2000, 0x400, "IDS_RECORD_BASE_PAGE_WLSX_02", 0x8, "IDS_RECORD_BASE_PAGE_WLSX_01"},
    {0x1000, 0x1000, 0x400, "IDS_RECORD_BASE_PAGE_WLSX_02", 0x8, "IDS_RECORD_BASE_PAGE_WLSX_01"},
    {0x800, 0x800, 0x400, "IDS_RECORD_BASE_PAGE_WLSX_02", 0x8, "IDS_RECORD_BASE_PAGE_WLSX_01"},
    {0x400, 0x400, 0x400, "IDS_RECORD_BASE_PAGE_WLSX_02", 0x8, "IDS_RECORD_BASE_PAGE_WLSX_01"},
    {0x200, 0x200, 0x200, "IDS_RECORD_BASE_PAGE_WLSX_02", 0x200, "IDS_RECORD_BASE_PAGE_WLSX_01"},
    {0x100, 0x100, 0x100, "IDS_RECORD_BASE_PAGE_WLSX_02", 0x100, "IDS_RECORD_BASE_PAGE_WLSX_01"},
    {0x80, 0x80, 0x80, "IDS_RECORD_BASE_PAGE_WLSX_02", 0x80, "IDS_RECORD_BASE_PAGE_WLSX_01"},
    {0x8000, 0x8000, 0x8000, "IDS_RECORD_BASE_PAGE_WLSX_02", 0x8000, "IDS_RECORD_BASE_PAGE_WLSX_01"},
    {0x8, 0x8, 0x8, "IDS_RECORD_BASE_PAGE_WLSX_01", 0x2, "IDS_RECORD_BASE_PAGE_WLSX_10"},
    {0x2, 0x2, 0x2, "IDS_RECORD_BASE_PAGE_WLSX_10", 0x2, "IDS_RECORD_BASE_PAGE_WLSX_11"},
};

// The reduced mode's texts for the stored resolution values it knows.
struct tagReducedRow {
  int32_t nStored;
  const char* pszText;
  int32_t anLimit[3];  // WLSX_ML_nn of presets 0..2
};
// Stored numbers read differently here than in RecordResolutionTable: 11 is HALF1080P in this
// table and QuadVGA(1280*960) in that one.
constexpr tagReducedRow kReducedRows[] = {
    {1, "960H", {4, 3, 2}},
    {10, "720P", {6, 5, 4}},
    {11, "HALF1080P", {8, 7, 6}},
};
const tagReducedRow* ReducedRowOf(int32_t nStored) {
  for (const tagReducedRow& stRow : kReducedRows)
    if (stRow.nStored == nStored) return &stRow;
  return nullptr;
}
// The reduced user-defined list's text of a stored value.
const char* ReducedListText(int32_t nStored) {
  // For a value without a text, nullptr makes ResolutionEntryOf fall back to entry 0.
  switch (nStored) {
    case 0: return "CIF";
    case 1: return "960H";
    case 2: return "2CIF";
    case 3: return "720P";
    default: return nullptr;
  }
}
// The key of a numbered list entry: pszFormat holds one %02d.
std::string Key(const char* pszFormat, int32_t n) {
  char szKey[64];
  std::snprintf(szKey, sizeof szKey, pszFormat, n);
  return szKey;
}
// Both ends are included: 2 to 4 gives three keys, and a last number below the first gives none.
std::vector<tagText> Keys(const char* pszFormat, int32_t nFirst, int32_t nLast) {
  std::vector<tagText> vecKeys;
  for (int32_t n = nFirst; n <= nLast; ++n) vecKeys.push_back({Key(pszFormat, n)});
  return vecKeys;
}

}  // namespace

// What a preset shows (an empty key keeps the display's text) and what choosing it stores
// (a negative value leaves the field alone).
struct CRecordStreamModel::tagPreset {
  // Texts shown for the preset. They are separate from the numbers below because the two can
  // differ, as with the limit of preset 0.
  tagText stResolution, stType, stLimit, stFrameRate;
  int32_t nResolution = -1;
  int32_t nBitrate = -1;
  int32_t nQuotiety = -1;
  // 1 limits the bit rate and 0 records by quality level; unlike the fields above, this one is
  // stored for each preset.
  int32_t nBitrateType = 1;
};

// The rows live in a function static that is never changed, so the row pointers returned by the
// lookups below stay usable for the rest of the program.
const std::vector<tagResolutionRow>& RecordResolutionTable() {
  // Each row holds the text, the capability bit and the stored value. The stored value can't be
  // computed from the bit: 0x400 is bit 10 and stores 10, but 0x20000 is bit 17 and stores 18.
  static const std::vector<tagResolutionRow> s_vecRows = {
      {"QCIF(176*144)", 0x1, 5},          {"CIF(352*288)", 0x2, 0},        {"D1(704*576)", 0x8, 1},
      {"QVGA(320*240)", 0x40, 6},         {"VGA(640*480)", 0x80, 7},       {"SVGA(800*600)", 0x100, 8},
      {"SD1(960*576)", 0x8000, 15},       {"XVGA(1024*768)", 0x200, 9},    {"HD720(1280*720)", 0x400, 10},
      {"QuadVGA(1280*960)", 0x800, 11},   {"SXGA(1280*1024)", 0x1000, 12}, {"UXGA(1600*1200)", 0x2000, 13},
      {"HD1080(1920*1080)", 0x4000, 14},  {"QSXGA(2560*1920)", 0x10000, 16}, {"HD3M(2304*1296)", 0x20000, 18},
      {"HD3M2(2048*1536)", 0x40000, 19},
  };
  return s_vecRows;
}

// Expects a single bit; a combination of bits matches no row and gives nullptr.
const tagResolutionRow* ResolutionRowOfBit(uint32_t dwBit) {
  for (const tagResolutionRow& stRow : RecordResolutionTable())
    if (stRow.dwCapability == dwBit) return &stRow;
  return nullptr;
}

const tagResolutionRow* ResolutionRowOfText(const std::string& strText) {
  for (const tagResolutionRow& stRow : RecordResolutionTable())
    if (strText == stRow.pszText) return &stRow;
  return nullptr;
}

// Gives nullptr for numbers without a row, such as 2, which stands for 2CIF and has no entry in
// the table.
const tagResolutionRow* ResolutionRowOfStored(int32_t nStored) {
  for (const tagResolutionRow& stRow : RecordResolutionTable())
    if (stRow.nStored == nStored) return &stRow;
  return nullptr;
}

// Takes 64 bits so that the value is brought into range before it is narrowed.
int32_t ClampBitrate(int64_t nKbits) {
  return static_cast<int32_t>(nKbits < kMinBitrate ? kMinBitrate : (nKbits > kMaxBitrate ? kMaxBitrate : nKbits));
}
int32_t ClampDelay(int64_t nSeconds) {
  return static_cast<int32_t>(nSeconds < kMinDelay ? kMinDelay : (nSeconds > kMaxDelay ? kMaxDelay : nSeconds));
}

// Reads spaces, one sign and then digits, and stops at the first other character: " 12ab" gives
// 12. A text without a leading number gives 0, which the callers then check against their range.
int64_t LeadingNumber(const std::string& strText) {
  std::size_t n = 0;
  while (n < strText.size() && std::isspace(static_cast<unsigned char>(strText[n]))) ++n;
  bool bNegative = false;
  // The increment inside the index consumes the sign, whichever it is, before the digits are read.
  if (n < strText.size() && (strText[n] == '-' || strText[n] == '+')) bNegative = strText[n++] == '-';
  int64_t nValue = 0;
  // Held at a bound well above every range checked, so no text overflows.
  constexpr int64_t kBound = 1'000'000'000'000;
  for (; n < strText.size() && std::isdigit(static_cast<unsigned char>(strText[n])); ++n)
    nValue = std::min(nValue * 10 + (strText[n] - '0'), kBound);
  return bNegative ? -nValue : nValue;
}

// Returns -1 for a rate outside the table, which View shows as entry 0.
int32_t FrameRateToEntry(int32_t nRate) {
  for (int32_t n = 0; n < kFrameRateEntries; ++n)
    if (kFrameRates[n] == nRate) return n;
  return -1;
}
int32_t EntryToFrameRate(int32_t nEntry) {
  return nEntry >= 0 && nEntry < kFrameRateEntries ? kFrameRates[nEntry] : 255;
}
// Only whole multiples from 1024 to 8192 have an entry of their own: 4096 gives 3, while 3000, 0
// and 10240 all give the user-defined entry.
int32_t BitrateLimitToEntry(int32_t nKbits) {
  return nKbits % 1024 == 0 && nKbits / 1024 >= 1 && nKbits / 1024 <= 8 ? nKbits / 1024 - 1 : kUserDefinedLimitEntry;
}
// Seconds other than 5 and 10 show as entry 0, which EntryToPreRecord turns into 0 seconds.
int32_t PreRecordToEntry(int32_t nSeconds) { return nSeconds == 5 ? 1 : (nSeconds == 10 ? 2 : 0); }
int32_t EntryToPreRecord(int32_t nEntry) { return nEntry == 1 ? 5 : (nEntry == 2 ? 10 : 0); }
int32_t DelayToEntry(int32_t nSeconds) { return nSeconds == 10 ? 0 : (nSeconds == 30 ? 1 : kUserDefinedDelayEntry); }
// The user-defined entry keeps the stored delay, clamped to the range; an unknown entry gives 10
// seconds.
int32_t EntryToDelay(int32_t nEntry, int32_t nStored) {
  return ClampDelay(nEntry == 1 ? 30 : (nEntry == kUserDefinedDelayEntry ? nStored : 10));
}

// Returns kbit/s, or 0 for a key that names no limit, such as the user-defined WLSX_09. PresetOf
// would store that 0 as the bit rate, so the limit keys it passes in must be known here.
int32_t LimitKbitsOfKey(const std::string& strKey) {
  // WLSX_01..08 and the reduced mode's WLSX_ML_01..08 name 1024..8192 kbit/s; WLSX_10 and WLSX_11
  // are the two lower limits of the smallest resolutions.
  int32_t n = 0;
  int nEnd = 0;
  // The %n conversion records how many characters were read and isn't counted in the result, hence
  // the comparison with 1.
  const bool bReduced = std::sscanf(strKey.c_str(), "IDS_RECORD_BASE_PAGE_WLSX_ML_%2d%n", &n, &nEnd) == 1;
  if (!bReduced && std::sscanf(strKey.c_str(), "IDS_RECORD_BASE_PAGE_WLSX_%2d%n", &n, &nEnd) != 1) return 0;
  // The whole key must have been read: WLSX_041 stops after "04" and is refused instead of passing
  // for 4096.
  if (static_cast<std::size_t>(nEnd) != strKey.size()) return 0;
  if (n >= 1 && n <= 8) return 1024 * n;
  if (n == 10) return 768;
  if (n == 11 && !bReduced) return 512;
  return 0;
}

// Returns how many frame rate entries may be offered, counted from entry 0, or -1 for no
// restriction. Board type 154 with D1 gives 5, which leaves 255, 1, 2, 3 and 6. The reduced mode's
// short texts, such as "CIF", never match a column.
int32_t FrameRateEntryLimit(uint32_t dwBoardType, const std::string& strResolution) {
  const int nColumn = strResolution == kCif ? 0 : (strResolution == k2Cif ? 1 : (strResolution == kD1 ? 2 : -1));
  if (nColumn < 0) return -1;
  // The columns are CIF, 2CIF and D1, in the order nColumn numbers them.
  static constexpr int32_t kLimits153[] = {9, 9, 7};
  static constexpr int32_t kLimits154[] = {9, 7, 5};
  if (dwBoardType == 153 || dwBoardType == 155) return kLimits153[nColumn];
  if (dwBoardType == 154 || dwBoardType == 156) return kLimits154[nColumn];
  return -1;
}

// Channels count from 0 in the code and from 1 in the keys: channel 0 gives IDS_ALARM_CHANNEL_001.
std::string ChannelKey(int32_t nChannel) {
  char szKey[40];
  std::snprintf(szKey, sizeof szKey, "IDS_ALARM_CHANNEL_%03d", nChannel + 1);
  return szKey;
}

// Bit n set means that channel n may use the higher resolutions. The device's own mask counts only
// when the first channel lacks the 0x8 capability and the codec-resource setting is in force;
// otherwise all channels qualify.
uint32_t HighResolutionChannelMaskOf(const CompressCfgStruct& stCompress, const DeviceCustomStruct& stCustom) {
  if ((stCompress.CompressChannel[0].CompressCapability.ResolutionCap[0] & 0x8) != 0) return 0xFFFFFFFF;
  if (stCustom.VdResMode.Valid == 0 || stCustom.VdResMode.Mode == 0) return 0xFFFFFFFF;
  return stCustom.VdResMode.ChannelMask;
}

CRecordStreamModel::CRecordStreamModel(eRecordPage ePage, CConfigStore& store) : m_ePage(ePage), m_store(store) {}

int32_t CRecordStreamModel::ChannelCount() const { return CConfigStore::ChannelCount(); }

// Points into the store's working block, so writing through it is the edit itself. Public methods
// rely on the nullptr for a bad channel, whereas PresetOf, UserResolutions and ResolutionEntryOf
// use the result unchecked and need a valid channel.
CompressChannelStruct* CRecordStreamModel::Channel(int32_t nChannel) const {
  if (nChannel < 0 || nChannel >= ChannelCount()) return nullptr;
  return &m_store.m_stCompress.stWorking.CompressChannel[nChannel];
}

CompressInfoStruct* CRecordStreamModel::Record(int32_t nChannel) const {
  CompressChannelStruct* pChannel = Channel(nChannel);
  return pChannel != nullptr ? &pChannel->RecordPara[RecordIndex()] : nullptr;
}

bool CRecordStreamModel::CodecResourceInForce() const {
  const VdResModeStruct& stMode = m_store.m_stCustom.stWorking.VdResMode;
  return stMode.Valid != 0 && stMode.Mode != 0;
}

// Mode 3 reduces the channels whose mask bit is clear: with a mask of 0x3, channels 0 and 1 stay
// full and channel 2 is reduced. The shift needs a channel from 0 to 31, so callers check the
// channel first.
bool CRecordStreamModel::Reduced(int32_t nChannel) const {
  const VdResModeStruct& stMode = m_store.m_stCustom.stWorking.VdResMode;
  return m_ePage == eRecordPage::eBase && stMode.Mode == 3 && (stMode.ChannelMask & (1u << nChannel)) == 0;
}

// Tries three sources in turn: the reduced mode, the codec-resource setting, then the preset
// table. It needs a valid channel and a quality from 0 to 2, since quality 3 is user-defined and
// has no preset.
CRecordStreamModel::tagPreset CRecordStreamModel::PresetOf(int32_t nChannel, int32_t nQuality) const {
  tagPreset stPreset;
  stPreset.stType = {kTypeByLimit};
  stPreset.stFrameRate = {kFullRate};
  const uint32_t dwCap = Channel(nChannel)->CompressCapability.ResolutionCap[0];
  auto setResolution = [&](const char* pszText, int32_t nStored) {
    stPreset.stResolution = {pszText};
    stPreset.nResolution = nStored;
  };
  // Sets the shown key and the stored bit rate together, so that the two agree wherever this
  // helper is used.
  auto setLimit = [&](const std::string& strKey) {
    stPreset.stLimit = {strKey};
    stPreset.nBitrate = LimitKbitsOfKey(strKey);
  };

  // Must come before the codec-resource branch, because mode 3 can satisfy that test as well.
  if (Reduced(nChannel)) {
    // The reduced mode names only some stored values and never rewrites Resolution.
    if (const tagReducedRow* pRow = ReducedRowOf(Record(nChannel)->Resolution)) {
      stPreset.stResolution = {pRow->pszText};
      setLimit(Key("IDS_RECORD_BASE_PAGE_WLSX_ML_%02d", pRow->anLimit[nQuality]));
    }
    if (nQuality == 0) {
      // Takes back the bit rate that setLimit has just set: preset 0 still shows its limit here,
      // but leaves VideoBitrateH as it is.
      stPreset.nBitrate = -1;
      stPreset.nQuotiety = 0;
    }
    return stPreset;
  }

  if (CodecResourceInForce()) {
    const bool bHigh = (m_store.m_dwHighResolutionChannelMask & (1u << nChannel)) != 0;
    const bool bD1 = (dwCap & (0x8 | 0x10)) != 0;
    const bool b2Cif = (dwCap & (0x4 | 0x20)) != 0;
    // The usual choice of resolution: CIF for a channel outside the high-resolution mask,
    // otherwise D1, 2CIF or CIF, whichever the capability allows first.
    auto standard = [&] {
      if (!bHigh) return setResolution(kCif, 0);
      if (bD1) return setResolution(kD1, 1);
      if (b2Cif) return setResolution(k2Cif, k2CifStored);
      setResolution(kCif, 0);
    };
    if (nQuality == 0) {
      if (bHigh && (dwCap & 0x8000) != 0)
        setResolution(kSd1, 15);
      else
        standard();
      // Recording by quality needs no bit rate; nBitrate stays -1 here, so the channel keeps its
      // stored VideoBitrateH.
      stPreset.stType = {kTypeByQuality};
      stPreset.nBitrateType = 0;
      // The first quality level: Quotiety 0.
      stPreset.stLimit = {kFirstQualityLevel};
      stPreset.nQuotiety = 0;
    } else if (nQuality == 1) {
      standard();
      // The limit follows the capability: 0x8 gives 4096 kbit/s, 0x4 without 0x10 gives 3072, and
      // everything else 2048.
      setLimit((dwCap & 0x8) != 0 ? "IDS_RECORD_BASE_PAGE_WLSX_04"
                                  : ((dwCap & 0x4) != 0 && (dwCap & 0x10) == 0 ? "IDS_RECORD_BASE_PAGE_WLSX_03"
                                                                              : "IDS_RECORD_BASE_PAGE_WLSX_02"));
    } else {
      setResolution(kResolutionFbl01, 0);
      // Preset 2 gets 2048 kbit/s on the event page or with a 0x8 or 0x4 capability, and 1024
      // otherwise.
      const bool bHigher = m_ePage == eRecordPage::eEvent || (dwCap & (0x8 | 0x4)) != 0;
      setLimit(bHigher ? "IDS_RECORD_BASE_PAGE_WLSX_02" : "IDS_RECORD_BASE_PAGE_WLSX_01");
    }
    return stPreset;
  }

  // With a capability of 0x4008 and quality 1, the 0x4000 row gives bit 0x400, so HD720(1280*720)
  // is shown, 10 is stored as resolution and 2048 kbit/s as limit. If no row matches, the
  // resolution stays empty and nResolution stays -1.
  for (const tagPresetRow& stRow : kPresetRows) {
    if ((dwCap & stRow.dwFirstBit) == 0) continue;
    const uint32_t dwBit = nQuality == 0 ? stRow.dwResolution0 : (nQuality == 1 ? stRow.dwResolution1 : stRow.dwResolution2);
    // Used without a check, so each resolution bit in kPresetRows must have a row in
    // RecordResolutionTable.
    const tagResolutionRow* pRow = ResolutionRowOfBit(dwBit);
    setResolution(pRow->pszText, pRow->nStored);
    if (nQuality == 0) {
      // Sets only the text, not through setLimit, because the stored rate is fixed below. The
      // comparison with 0x800 is true as soon as any bit from 0x800 upwards is set.
      stPreset.stLimit = {(dwCap & 0x10000) != 0 ? "IDS_RECORD_BASE_PAGE_WLSX_06"
                                                 : (dwCap >= 0x800 ? "IDS_RECORD_BASE_PAGE_WLSX_04"
                                                                   : "IDS_RECORD_BASE_PAGE_WLSX_03")};
    } else {
      setLimit(nQuality == 1 ? stRow.pszLimit1 : stRow.pszLimit2);
    }
    break;
  }
  // Preset 0 stores 1024 kbit/s whatever limit it shows.
  if (nQuality == 0) stPreset.nBitrate = 1024;
  return stPreset;
}

// A position in this list is the entry number that View reports and SelectResolution receives, so
// both must build the list here.
std::vector<tagText> CRecordStreamModel::UserResolutions(int32_t nChannel) const {
  const uint32_t dwCap = Channel(nChannel)->CompressCapability.ResolutionCap[0];
  std::vector<tagText> vecList;
  if (Reduced(nChannel)) {
    // The high-resolution mask governs QCIF, 960H and 2CIF; CIF and 720P depend on the capability
    // alone.
    const bool bHigh = (m_store.m_dwHighResolutionChannelMask & (1u << nChannel)) != 0;
    if ((dwCap & 0x1) != 0 && bHigh) vecList.push_back({"QCIF"});
    if ((dwCap & 0x2) != 0) vecList.push_back({"CIF"});
    if ((dwCap & (0x8 | 0x10)) != 0 && bHigh) vecList.push_back({"960H"});
    if ((dwCap & (0x4 | 0x20)) != 0 && bHigh) vecList.push_back({"2CIF"});
    if ((dwCap & 0x400) != 0) vecList.push_back({"720P"});
    return vecList;
  }
  // The row is used unchecked, so a bit added to kUserResolutionOrder needs a row in
  // RecordResolutionTable too.
  for (uint32_t dwBit : kUserResolutionOrder)
    if ((dwCap & dwBit) != 0) vecList.push_back({ResolutionRowOfBit(dwBit)->pszText});
  return vecList;
}

// Returns -1 only for an empty list. A stored value that has no text, or whose text isn't offered,
// selects entry 0.
int32_t CRecordStreamModel::ResolutionEntryOf(int32_t nChannel, const std::vector<tagText>& vecList) const {
  if (vecList.empty()) return -1;
  const int32_t nStored = Record(nChannel)->Resolution;
  const char* pszText = nullptr;
  if (Reduced(nChannel)) {
    pszText = ReducedListText(nStored);
  } else if (const tagResolutionRow* pRow = ResolutionRowOfStored(nStored)) {
    pszText = pRow->pszText;
  }
  for (std::size_t n = 0; pszText != nullptr && n < vecList.size(); ++n)
    if (vecList[n].strKey == pszText) return static_cast<int32_t>(n);
  return 0;
}

// Only reads the store: values out of range are replaced in the view, while the stored ones stay
// as they are.
tagRecordView CRecordStreamModel::View(int32_t nChannel) const {
  tagRecordView stView;
  const int32_t nCount = ChannelCount();
  for (int32_t n = 0; n < nCount; ++n) stView.vecChannels.push_back({ChannelKey(n)});
  // Without channels there is nothing to read, and Channel(0) would be nullptr below.
  if (nCount == 0) return stView;
  // A channel out of range shows the first one; the view's nChannel tells the caller which was
  // used.
  nChannel = nChannel < 0 || nChannel >= nCount ? 0 : nChannel;
  stView.nChannel = nChannel;
  const CompressChannelStruct& stChannel = *Channel(nChannel);
  const CompressInfoStruct& stRecord = stChannel.RecordPara[RecordIndex()];
  const DeviceInfoStruct& stInfo = m_store.DeviceInfo().stWorking;

  // On the base page, a channel with this connect state gets just the channel list and the unbound
  // flag; the remaining fields keep their defaults.
  if (m_ePage == eRecordPage::eBase &&
      m_store.m_stDecoderChannels.astWorking[nChannel].m_dwConnectState == 0xFFFFFFFF) {
    stView.bUnbound = true;
    return stView;
  }

  stView.vecStreamTypes.push_back({"IDS_RECORD_BASE_PAGE_MLLX_01"});
  // The second stream type needs an audio input: with 4 inputs, channels 0 to 3 offer it and
  // channel 4 doesn't.
  if (nChannel < stInfo.AudioInChannels) stView.vecStreamTypes.push_back({"IDS_RECORD_BASE_PAGE_MLLX_02"});
  stView.nStreamType =
      stRecord.StreamType >= 0 && stRecord.StreamType < static_cast<int32_t>(stView.vecStreamTypes.size())
          ? stRecord.StreamType
          : 0;
  stView.bStreamTypeEnabled = stInfo.AudioInChannels != 0;
  stView.nQuality = stRecord.PicQuality >= 0 && stRecord.PicQuality <= 3 ? stRecord.PicQuality : 0;

  // Pre-record and delay have no rows on the manual page, and SelectPreRecord and SelectDelay
  // ignore that page accordingly.
  if (m_ePage != eRecordPage::eManual) {
    stView.bPreRecordRows = true;
    stView.nPreRecord = PreRecordToEntry(stChannel.PreRecordTime);
    stView.nDelay = DelayToEntry(stChannel.DelayRecordTime);
    stView.bDelayInput = stView.nDelay == kUserDefinedDelayEntry;
  }
  if (m_ePage == eRecordPage::eBase) {
    // The advanced record switch: copies between record types, or pre-record and delay.
    const bool bAdvanced = CustomSwitch(offsetof(DeviceCustomStruct, Record.WorkMode)) != 0;
    stView.bPreRecordEnabled = !bAdvanced;
    stView.bCopyTypeEnabled = bAdvanced;
    stView.bCopyRows = Reduced(nChannel);
    stView.vecCopyTypes = Keys("IDS_RECORD_BASE_PAGE_FZLXLX_%02d", 2, 4);
  } else {
    // Each list names two record types and then both together, which is the order CopyToRecordType
    // expects.
    stView.vecCopyTypes = m_ePage == eRecordPage::eEvent
                              ? std::vector<tagText>{{"IDS_RECORD_BASE_PAGE_FZLXLX_01"},
                                                     {"IDS_RECORD_BASE_PAGE_FZLXLX_02"},
                                                     {"IDS_RECORD_BASE_PAGE_FZLXLX_04"}}
                              : std::vector<tagText>{{"IDS_RECORD_BASE_PAGE_FZLXLX_01"},
                                                     {"IDS_RECORD_BASE_PAGE_FZLXLX_03"},
                                                     {"IDS_RECORD_BASE_PAGE_FZLXLX_04"}};
  }
  // Entry 0 means all channels, which shifts channel n to entry n + 1; CopyToChannel undoes this
  // shift.
  stView.vecCopyChannels.push_back({"IDS_CAMERA_IMAGE_PAGE_FZ_001"});
  stView.vecCopyChannels.insert(stView.vecCopyChannels.end(), stView.vecChannels.begin(), stView.vecChannels.end());

  const bool bReduced = Reduced(nChannel);
  // Presets 0 to 2 fill read-only displays and return before any of the combos is set up.
  if (stView.nQuality < 3) {
    const tagPreset stPreset = PresetOf(nChannel, stView.nQuality);
    stView.bResolutionDisplay = stView.bTypeDisplay = stView.bLimitDisplay = stView.bFrameRateDisplay = true;
    stView.stResolutionDisplay = stPreset.stResolution;
    stView.stTypeDisplay = stPreset.stType;
    stView.stLimitDisplay = stPreset.stLimit;
    stView.stFrameRateDisplay = stPreset.stFrameRate;
    // A capability without a preset row (none at all, or only bits no row names) leaves the
    // resolution and limit unnamed: the displays show the channel's record as the device gave it.
    if (!bReduced && stView.stResolutionDisplay.strKey.empty()) {
      if (const tagResolutionRow* pRow = ResolutionRowOfStored(stRecord.Resolution))
        stView.stResolutionDisplay = {pRow->pszText};
    }
    if (!bReduced && stView.stLimitDisplay.strKey.empty() && stRecord.VideoBitrateH > 0)
      stView.stLimitDisplay = {"IDS_KBITS", stRecord.VideoBitrateH};
    stView.strLimitLabel = m_ePage == eRecordPage::eEvent && stView.nQuality != 0 ? kStatic02 : kStatic01;
    return stView;
  }

  // The user-defined entry.
  stView.bTypeCombo = stView.bLimitCombo = stView.bFrameRateCombo = true;
  stView.vecResolutions = UserResolutions(nChannel);
  // Computed from the very list just built, so a result of 0 or more is a usable index into it
  // further down.
  stView.nResolution = ResolutionEntryOf(nChannel, stView.vecResolutions);
  if (bReduced) {
    // The reduced mode shows its resolution read-only.
    stView.bResolutionDisplay = true;
    if (const tagReducedRow* pRow = ReducedRowOf(stRecord.Resolution)) stView.stResolutionDisplay = {pRow->pszText};
  } else {
    stView.bResolutionCombo = true;
  }
  // Any stored type other than 1 counts as recording by quality, the same way SelectLimit treats
  // it.
  stView.nBitrateType = stRecord.BitrateType == 1 ? 1 : 0;
  if (stView.nBitrateType == 0) {
    stView.strLimitLabel = kStatic02;
    stView.vecLimits = Keys("IDS_RECORD_BASE_PAGE_WZ_%02d", 1, 4);
    stView.nLimit = stRecord.Quotiety >= 0 && stRecord.Quotiety <= 3 ? stRecord.Quotiety : 0;
  } else {
    stView.strLimitLabel = kStatic01;
    if (bReduced) {
      stView.vecLimits = Keys("IDS_RECORD_BASE_PAGE_WLSX_ML_%02d", 1, 8);
    } else {
      for (int32_t n = 1; n <= 8; ++n) stView.vecLimits.push_back({"IDS_KBITS", 1024 * n});
    }
    // Added after the eight fixed limits, so its position must equal kUserDefinedLimitEntry.
    stView.vecLimits.push_back({kUserDefined});
    stView.nLimit = BitrateLimitToEntry(stRecord.VideoBitrateH);
    // A rate such as 3000 matches no fixed limit, so the input field opens for it.
    stView.bBitrateInput = stView.nLimit == kUserDefinedLimitEntry;
  }
  // No resolution is selected when the list is empty, and indexing it with -1 must be avoided.
  if (stView.nResolution >= 0) {
    const int32_t nLimit = FrameRateEntryLimit(stInfo.BoardType, stView.vecResolutions[stView.nResolution].strKey);
    if (nLimit > 0) stView.nFrameRateCount = nLimit;
  }
  stView.nFrameRate = FrameRateToEntry(stRecord.VideoFrameRate);
  // A stored rate can lie beyond what the board offers: 15 is entry 7, but D1 on board type 153
  // allows entries 0 to 6, so entry 0 is shown.
  if (stView.nFrameRate < 0 || stView.nFrameRate >= stView.nFrameRateCount) stView.nFrameRate = 0;
  return stView;
}

void CRecordStreamModel::SelectStreamType(int32_t nChannel, int32_t nEntry) {
  CompressInfoStruct* pRecord = Record(nChannel);
  if (pRecord == nullptr || nEntry < 0) return;
  // Asks View for the bound, so only a type that is offered for this channel can be stored. An
  // unbound channel has an empty list and stores nothing.
  if (nEntry >= static_cast<int32_t>(View(nChannel).vecStreamTypes.size())) return;
  pRecord->StreamType = nEntry;
}

void CRecordStreamModel::SelectQuality(int32_t nChannel, int32_t nQuality) {
  CompressInfoStruct* pRecord = Record(nChannel);
  if (pRecord == nullptr || nQuality < 0 || nQuality > 3) return;
  // Must be written before View is called below, since View reads PicQuality to decide between
  // preset and user-defined display.
  pRecord->PicQuality = nQuality;
  if (nQuality < 3) {
    // A preset stores the values of its table row, never what a display text reads as.
    const tagPreset stPreset = PresetOf(nChannel, nQuality);
    // Negative values mark fields the preset leaves alone, so the channel's own bit rate or
    // quality level survives.
    if (stPreset.nBitrate >= 0) pRecord->VideoBitrateH = stPreset.nBitrate;
    if (stPreset.nQuotiety >= 0) pRecord->Quotiety = stPreset.nQuotiety;
    pRecord->BitrateType = stPreset.nBitrateType;
    if (stPreset.nResolution >= 0 && !Reduced(nChannel)) pRecord->Resolution = stPreset.nResolution;
    pRecord->VideoFrameRate = 255;
    return;
  }
  // The user-defined entry keeps the stored values that its combos can show.
  const tagRecordView stView = View(nChannel);
  pRecord->BitrateType = stView.nBitrateType;
  if (!Reduced(nChannel)) {
    // Stores what the combo shows. With a capability of 0x3 the list is QCIF and CIF; a stored 2
    // has no row, so entry 0 is shown and QCIF's 5 replaces it.
    const tagResolutionRow* pRow =
        stView.nResolution >= 0 ? ResolutionRowOfText(stView.vecResolutions[stView.nResolution].strKey) : nullptr;
    pRecord->Resolution = pRow != nullptr ? pRow->nStored : 0;
  }
}

void CRecordStreamModel::SelectResolution(int32_t nChannel, int32_t nEntry) {
  CompressInfoStruct* pRecord = Record(nChannel);
  // The reduced mode shows its resolution read-only, so a choice is ignored. The pointer test
  // comes first because Reduced needs a valid channel.
  if (pRecord == nullptr || Reduced(nChannel)) return;
  const std::vector<tagText> vecList = UserResolutions(nChannel);
  if (nEntry < 0 || nEntry >= static_cast<int32_t>(vecList.size())) return;
  if (const tagResolutionRow* pRow = ResolutionRowOfText(vecList[nEntry].strKey)) pRecord->Resolution = pRow->nStored;
}

// Changes the type alone. VideoBitrateH and Quotiety both keep their values, so switching back
// brings the earlier setting into view again.
void CRecordStreamModel::SelectBitrateType(int32_t nChannel, int32_t nType) {
  CompressInfoStruct* pRecord = Record(nChannel);
  if (pRecord == nullptr || (nType != 0 && nType != 1)) return;
  pRecord->BitrateType = nType;
}

// What an entry means depends on the stored BitrateType, so SelectBitrateType has to run first
// when both change.
void CRecordStreamModel::SelectLimit(int32_t nChannel, int32_t nEntry) {
  CompressInfoStruct* pRecord = Record(nChannel);
  if (pRecord == nullptr) return;
  if (pRecord->BitrateType == 1) {
    if (nEntry < 0 || nEntry > kUserDefinedLimitEntry) return;
    // Entry 3 stores 4096. The user-defined entry keeps the present rate, brought into range,
    // until SetUserBitrate supplies another.
    pRecord->VideoBitrateH =
        ClampBitrate(nEntry == kUserDefinedLimitEntry ? pRecord->VideoBitrateH : 1024 * (nEntry + 1));
  } else {
    pRecord->Quotiety = nEntry >= 0 && nEntry <= 3 ? nEntry : 0;
  }
}

void CRecordStreamModel::SelectFrameRate(int32_t nChannel, int32_t nEntry) {
  // An entry outside the table stores 255, the full rate.
  if (CompressInfoStruct* pRecord = Record(nChannel)) pRecord->VideoFrameRate = EntryToFrameRate(nEntry);
}

void CRecordStreamModel::SelectPreRecord(int32_t nChannel, int32_t nEntry) {
  if (CompressChannelStruct* pChannel = Channel(nChannel); pChannel != nullptr && m_ePage != eRecordPage::eManual)
    pChannel->PreRecordTime = EntryToPreRecord(nEntry);
}

void CRecordStreamModel::SelectDelay(int32_t nChannel, int32_t nEntry) {
  // The stored delay is passed along because the user-defined entry keeps it.
  if (CompressChannelStruct* pChannel = Channel(nChannel); pChannel != nullptr && m_ePage != eRecordPage::eManual)
    pChannel->DelayRecordTime = EntryToDelay(nEntry, pChannel->DelayRecordTime);
}

// Overwrites the complete record of one or both other types within the same channel.
void CRecordStreamModel::CopyToRecordType(int32_t nChannel, int32_t nEntry) {
  CompressChannelStruct* pChannel = Channel(nChannel);
  if (pChannel == nullptr || nEntry < 0 || nEntry > 2) return;
  // The two other record types, in order; the last entry names both.
  int32_t anOthers[2];
  // With RecordIndex 1, anOthers becomes {0, 2}: entry 0 writes type 0, entry 1 writes type 2 and
  // entry 2 writes both. The array has room for two, so RecordIndex must lie between 0 and 2.
  int32_t nOther = 0;
  for (int32_t k = 0; k < 3; ++k)
    if (k != RecordIndex()) anOthers[nOther++] = k;
  const CompressInfoStruct stSource = pChannel->RecordPara[RecordIndex()];
  if (nEntry == 0 || nEntry == 2) pChannel->RecordPara[anOthers[0]] = stSource;
  if (nEntry == 1 || nEntry == 2) pChannel->RecordPara[anOthers[1]] = stSource;
}

// Copies the stream settings from the store, but takes pre-record and delay from the entries
// passed in. The source's stored delay is used only for the user-defined entry.
void CRecordStreamModel::CopyToChannel(int32_t nChannel, int32_t nEntry, int32_t nPreRecordEntry,
                                       int32_t nDelayEntry) {
  const CompressChannelStruct* pSource = Channel(nChannel);
  if (pSource == nullptr || nEntry < 0 || nEntry > ChannelCount()) return;
  const CompressInfoStruct stStream = pSource->RecordPara[RecordIndex()];
  const int32_t nPreRecord = EntryToPreRecord(nPreRecordEntry);
  const int32_t nDelay = EntryToDelay(nDelayEntry, pSource->DelayRecordTime);
  for (int32_t n = 0; n < ChannelCount(); ++n) {
    // The source is never a target, so an entry naming it copies nothing. Entry 3 stands for
    // channel 2 alone.
    if (n == nChannel || (nEntry != 0 && n != nEntry - 1)) continue;
    CompressChannelStruct& stTarget = *Channel(n);
    // Just the record type of this page is copied; the target's other types stay as they are.
    stTarget.RecordPara[RecordIndex()] = stStream;
    if (m_ePage != eRecordPage::eManual) {
      stTarget.PreRecordTime = nPreRecord;
      stTarget.DelayRecordTime = nDelay;
    }
  }
}

// Returns an error key when the number is out of range. A bad channel or record index also gives
// nullptr, without storing anything, so nullptr alone doesn't prove that a value was written.
const char* CRecordStreamModel::SetUserBitrate(CConfigStore& store, int32_t nChannel, int32_t nRecordIndex,
                                               const std::string& strText) {
  const int64_t nValue = LeadingNumber(strText);
  if (nValue < kMinBitrate || nValue > kMaxBitrate) return "IDS_RECORD_PARAM_ERROR_02";
  if (nChannel < 0 || nChannel >= kMaxChannels || nRecordIndex < 0 || nRecordIndex > 2) return nullptr;
  store.m_stCompress.stWorking.CompressChannel[nChannel].RecordPara[nRecordIndex].VideoBitrateH =
      static_cast<int32_t>(nValue);
  return nullptr;
}

// Works like SetUserBitrate but needs no record index, because the delay belongs to the channel
// and is shared by its record types.
const char* CRecordStreamModel::SetUserDelay(CConfigStore& store, int32_t nChannel, const std::string& strText) {
  const int64_t nValue = LeadingNumber(strText);
  if (nValue < kMinDelay || nValue > kMaxDelay) return "IDS_RECORD_PARAM_ERROR_01";
  if (nChannel < 0 || nChannel >= kMaxChannels) return nullptr;
  store.m_stCompress.stWorking.CompressChannel[nChannel].DelayRecordTime = static_cast<int32_t>(nValue);
  return nullptr;
}

}  // namespace NvrConfig
