/*
 * Turns the compression, custom, schedule and ROI blocks into what the base, manual and event
 * record pages show, and the user's choices back into stored fields. View builds one channel's
 * state afresh from the mirror's working copy; the Select, Set and Copy methods write to that same
 * copy and send nothing. For presets 0 to 2 both directions go through PresetRowOf, so display and
 * record agree, while preset 3 offers lists built from capability bits. Outside the device family
 * a channel mask shared by the whole process narrows the choices. The bit-rate and delay dialogs
 * edit the same compression block.
 */
#include "RecordPagesModel.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "RecordStream.h"

namespace CameraConfig {

namespace {

constexpr const char* kQcif = "QCIF(176*144)";
constexpr const char* kCif = "CIF(352*288)";
constexpr const char* kQvga = "QVGA(320*240)";
constexpr const char* kD1 = "D1(704*576)";
constexpr const char* k2Cif = "2CIF(704*576)";
constexpr const char* kSd1 = "SD1(960*576)";
// 2CIF has no row of the shared resolution table; the device's code for it is 2.
constexpr int32_t k2CifCode = 2;

constexpr const char* kTypeQuality = "IDS_RECORD_BASE_PAGE_WLLX_01";
constexpr const char* kTypeLimit = "IDS_RECORD_BASE_PAGE_WLLX_02";
constexpr const char* kFullRate = "IDS_RECORD_BASE_PAGE_ZL_01";
constexpr const char* kFirstQuality = "IDS_RECORD_BASE_PAGE_WZ_01";
constexpr const char* kPresetCif = "IDS_RECORD_BASE_PAGE_FBL_01";
constexpr const char* kLabelLimit = "IDS_RECORD_BASE_PAGE_STATIC_01";
constexpr const char* kLabelQuality = "IDS_RECORD_BASE_PAGE_STATIC_02";
constexpr const char* kGovError = "IDD_RECORD_BASE_PAGE_GOV_ERROR";
// Zero-based position of the ninth bit-rate limit, the one entry without a fixed rate; the eight
// before it are multiples of LimitUnit().
constexpr int32_t kUserDefinedLimit = 8;
// Zero-based position in the delay list; View opens the delay input when this entry is shown.
constexpr int32_t kUserDefinedDelay = 2;

// Pads the number to two digits, so 4 ends in 04 and 10 stays 10, in step with the keys LimitKeys
// builds.
std::string Limit(int32_t n) {
  char sz[48];
  std::snprintf(sz, sizeof sz, "IDS_RECORD_BASE_PAGE_WLSX_%02d", n);
  return sz;
}

// The family's presets 1 and 2: the first capability bit present picks the row; the row names
// the resolution bit shown and the bit-rate limit (WLSX number) of each preset.
struct tagFamilyRow {
  uint32_t dwBit;
  uint32_t dwResolution1;
  int32_t nLimit1;
  uint32_t dwResolution2;
  int32_t nLimit2;
};
// Row order matters because the first match wins: with bits 0x8 and 0x2 both set, row 0x8 is
// taken, so preset 1 shows 0x8 with limit 1 and preset 2 shows 0x2 with limit 10.
constexpr tagFamilyRow kBaseFamily[] = {
    {0x10000, 0x800, 4, 0x200, 2}, {0x20000, 0x4000, 2, 0x400, 1}, {0x40000, 0x800, 2, 0x200, 1},
    {0x4000, 0x400, 2, 0x8, 1},    {0x2000, 0x400, 2, 0x8, 1},     {0x800, 0x400, 2, 0x8, 1},
    {0x1000, 0x400, 2, 0x8, 1},    {0x400, 0x400, 2, 0x8, 1},      {0x200, 0x200, 2, 0x200, 1},
    {0x100, 0x100, 2, 0x100, 1},   {0x80, 0x80, 2, 0x80, 1},       {0x8000, 0x8000, 2, 0x8000, 1},
    {0x8, 0x8, 1, 0x2, 10},        {0x2, 0x2, 10, 0x2, 11},
};
// The event page's table; the manual page's differs in the SD1 row only.
constexpr tagFamilyRow kEventFamily[] = {
    {0x10000, 0x800, 8, 0x200, 2}, {0x20000, 0x4000, 2, 0x400, 1}, {0x40000, 0x800, 2, 0x200, 1},
    {0x4000, 0x400, 8, 0x8, 4},    {0x2000, 0x400, 8, 0x8, 4},     {0x1000, 0x400, 8, 0x8, 4},
    {0x800, 0x800, 8, 0x800, 4},   {0x400, 0x400, 8, 0x8, 4},      {0x200, 0x200, 8, 0x200, 4},
    {0x100, 0x100, 8, 0x100, 4},   {0x80, 0x80, 8, 0x80, 4},       {0x8000, 0x8000, 8, 0x8000, 2},
    {0x8, 0x8, 4, 0x2, 2},         {0x2, 0x2, 2, 0x2, 1},
};
constexpr tagFamilyRow kManualSd1 = {0x8000, 0x8000, 4, 0x8000, 2};
// The family's preset 0 shows the first of these bits present.
constexpr std::array<uint32_t, 14> kFamilyPreset0Order = {0x10000, 0x20000, 0x40000, 0x4000, 0x2000, 0x1000, 0x800,
                                                          0x400,   0x200,   0x100,   0x80,   0x8000, 0x8,    0x2};
// The order of the resolution lists.
constexpr std::array<uint32_t, 16> kListOrder = {0x1,   0x40,   0x2,    0x80,    0x8,     0x100,
                                                         0x8000, 0x200, 0x400,  0x800,   0x1000,  0x2000,
                                                         0x4000, 0x40000, 0x20000, 0x10000};

// A bit without a row in the shared table gives an empty string, not a null pointer.
std::string NameOfBit(uint32_t dwBit) {
  const NvrConfig::tagResolutionRow* pRow = NvrConfig::ResolutionRowOfBit(dwBit);
  return pRow ? pRow->pszText : "";
}

tagShown LimitShown(int32_t nLimit) { return {Limit(nLimit)}; }
// The rate is looked up from the same key that is displayed, so the number stored cannot drift
// from the text shown.
int32_t LimitKbits(int32_t nLimit) { return NvrConfig::LimitKbitsOfKey(Limit(nLimit)); }

// A resolution row of a literal name: the shown name and its code.
void ShowResolution(tagPresetRow& stRow, const std::string& strName) {
  stRow.stResolution = {strName};
  // An unknown name comes back as -1; the clamp stores 0 in its place.
  stRow.nResolution = std::max(ResolutionCodeOfName(strName), 0);
}
// A row that keeps the record's resolution: shown by its name, stored as it is.
void KeepResolution(tagPresetRow& stRow, int32_t nStored) {
  stRow.stResolution = {ResolutionNameOfCode(nStored)};
  stRow.nResolution = nStored;
}
void ShowLimit(tagPresetRow& stRow, int32_t nLimit) {
  stRow.stLimit = LimitShown(nLimit);
  stRow.nValue = LimitKbits(nLimit);
}

// Builds a preset row for the device family. Each of its presets uses a bit-rate limit (type 1) at
// full frame rate; only the resolution and the limit depend on the capabilities, the page and the
// preset.
tagPresetRow FamilyRow(const tagPresetInput& stIn, int32_t nPreset) {
  tagPresetRow stRow;
  stRow.stType = {kTypeLimit};
  stRow.nBitrateType = 1;
  stRow.stFrameRate = {kFullRate};
  // Preset 0 takes its limit from the size of the whole capability word: 2048 is 0x800, so any bit
  // from there up is enough. Capabilities 0x8002 give limit 4, 0x402 gives limit 3, and bit
  // 0x10000 gives 6 before either is tried.
  if (nPreset == 0) {
    const auto it = std::find_if(kFamilyPreset0Order.begin(), kFamilyPreset0Order.end(),
                                 [&](uint32_t dwBit) { return (stIn.dwCaps & dwBit) != 0; });
    if (it != kFamilyPreset0Order.end())
      ShowResolution(stRow, NameOfBit(*it));
    else
      KeepResolution(stRow, stIn.nStoredResolution);
    // The rate stored is the one the display shows.
    ShowLimit(stRow, (stIn.dwCaps & 0x10000) ? 6 : (stIn.dwCaps >= 2048 ? 4 : 3));
    return stRow;
  }
  // Preset 2 starts from its common row; preset 1 keeps what the record holds.
  if (nPreset == 2) {
    stRow.stResolution = {kPresetCif};
    stRow.nResolution = 0;
    ShowLimit(stRow, 2);
  } else {
    KeepResolution(stRow, stIn.nStoredResolution);
    // The stored rate travels as a number with an empty key. It survives only when no table row
    // matches below.
    stRow.stLimit = {"", stIn.nStoredKbits};
    stRow.nValue = stIn.nStoredKbits;
  }
  // The manual page shares the event table; its one differing row is swapped in inside the loop.
  const tagFamilyRow* pBegin = stIn.ePage == eRecordPage::eBase ? std::begin(kBaseFamily) : std::begin(kEventFamily);
  const tagFamilyRow* pEnd = stIn.ePage == eRecordPage::eBase ? std::end(kBaseFamily) : std::end(kEventFamily);
  // The first matching row ends the search and overwrites the starting values set above. On the
  // event page capabilities 0x4002 stop at row 0x4000: preset 1 shows 0x400 with limit 8, preset 2
  // shows 0x8 with limit 4.
  for (const tagFamilyRow* p = pBegin; p != pEnd; ++p) {
    if ((stIn.dwCaps & p->dwBit) == 0) continue;
    // On the manual page bit 0x8000 gives preset 1 limit 4, where the event table has 8.
    const tagFamilyRow& stFamily = stIn.ePage == eRecordPage::eManual && p->dwBit == 0x8000 ? kManualSd1 : *p;
    ShowResolution(stRow, NameOfBit(nPreset == 1 ? stFamily.dwResolution1 : stFamily.dwResolution2));
    ShowLimit(stRow, nPreset == 1 ? stFamily.nLimit1 : stFamily.nLimit2);
    break;
  }
  return stRow;
}

// Builds a preset row for devices outside the family. Here the channel mask and the resource
// report matter as well as the capability bits, and preset 0 is a quality level instead of a
// bit-rate limit.
tagPresetRow OtherRow(const tagPresetInput& stIn, int32_t nPreset) {
  tagPresetRow stRow;
  stRow.stFrameRate = {kFullRate};
  const uint32_t dwCaps = stIn.dwCaps;
  const bool bBase = stIn.ePage == eRecordPage::eBase;
  // D1 class: 2 with bit 0x8, 1 with bit 0x4, else 0 (the limit of presets 1 and 2).
  int32_t nClass = 0;
  if (nPreset == 2) {
    stRow.stType = {kTypeLimit};
    stRow.nBitrateType = 1;
    stRow.stResolution = {kPresetCif};
    stRow.nResolution = 0;
    ShowLimit(stRow, stIn.bInMask ? 2 : 1);
    // A resource report overrides the limit chosen by the mask. A channel outside the mask with
    // bit 0x8 first gets limit 1, then class 2 raises it to 2.
    if (stIn.bResourceReported) {
      nClass = (dwCaps & 0x8) ? 2 : ((dwCaps & 0x4) ? 1 : 0);
      ShowLimit(stRow, nClass > 0 ? 2 : 1);
    }
    return stRow;
  }
  // An active distribution widens both tests: bit 0x10 then also counts as D1 and bit 0x20 as
  // 2CIF. Without it only 0x8 and 0x4 count.
  const bool bD1 = stIn.bRdActive ? (dwCaps & 0x18) != 0 : (dwCaps & 0x8) != 0;
  const bool b2Cif = stIn.bRdActive ? (dwCaps & 0x24) != 0 : (dwCaps & 0x4) != 0;
  // The base page shows SD1 first (preset 0 always, preset 1 without an active distribution) and
  // keeps the record's resolution when no bit it knows is set.
  const bool bSd1First = bBase && (dwCaps & 0x8000) && (nPreset == 0 || !stIn.bRdActive);
  // Tested after SD1, D1 and 2CIF, so the record's own resolution is kept only when none of those
  // applies and bit 0x2 is missing too.
  const bool bKeep = bBase && !stIn.bRdActive && (dwCaps & 0x2) == 0;
  if (bSd1First) {
    ShowResolution(stRow, kSd1);
  } else if (bD1) {
    ShowResolution(stRow, kD1);
    // Only bit 0x8 itself raises the class. When D1 is shown because of bit 0x10 alone, the class
    // stays 0.
    if (dwCaps & 0x8) nClass = 2;
  } else if (b2Cif) {
    ShowResolution(stRow, k2Cif);
    if (dwCaps & 0x4) nClass = 1;
  } else if (bKeep) {
    KeepResolution(stRow, stIn.nStoredResolution);
  } else {
    ShowResolution(stRow, kCif);
  }
  // Comes after the whole chain so that a channel outside the mask ends at CIF whichever branch
  // ran, SD1 and a kept resolution included.
  if (!stIn.bInMask) ShowResolution(stRow, kCif);
  if (nPreset == 0) {
    stRow.stType = {kTypeQuality};
    stRow.nBitrateType = 0;
    stRow.stLimit = {kFirstQuality};
    stRow.nValue = 0;  // the first quality level
  } else {
    stRow.stType = {kTypeLimit};
    stRow.nBitrateType = 1;
    // Preset 1 gets limit 4 when nothing is reported; with a report the classes 2, 1 and 0 give
    // limits 4, 3 and 2.
    ShowLimit(stRow, !stIn.bResourceReported ? 4 : (nClass == 2 ? 4 : (nClass == 1 ? 3 : 2)));
  }
  return stRow;
}

}  // namespace

// Both ends are included, so 1 to 9 gives nine keys, and a first number above the last gives none.
// The format must take exactly one int, and a key is cut at 63 characters.
std::vector<std::string> NumberedKeys(const char* pszFormat, int32_t nFirst, int32_t nLast) {
  std::vector<std::string> vecKeys;
  for (int32_t n = nFirst; n <= nLast; ++n) {
    char sz[64];
    std::snprintf(sz, sizeof sz, pszFormat, n);
    vecKeys.push_back(sz);
  }
  return vecKeys;
}

// Names follow kListOrder, not the value of the bits: capabilities 0x42 list 0x40 before 0x2. Bits
// absent from that order are skipped.
std::vector<std::string> ResolutionNamesOfCaps(uint32_t dwCaps) {
  std::vector<std::string> vecNames;
  for (uint32_t dwBit : kListOrder)
    if (dwCaps & dwBit) vecNames.push_back(NameOfBit(dwBit));
  return vecNames;
}

// Hands out a reference to one value for the whole process, so an assignment through it changes
// what PresetInput reports for each page and camera. The starting -1 has every bit set and so
// restricts no channel.
int32_t& ResourceDistributeChannelMask() {
  static int32_t s_nMask = -1;
  return s_nMask;
}

// Gives -1, meaning no restriction, when channel 0 reports bit 0x8 or the resource mode is 0.
// Unlike ResourceMaskForFunctions it does not look at the valid field.
int32_t ResourceMaskForBasePage(const CCameraMirror& mirror) {
  const auto& vecCompress = mirror.Working(eBlock::eCompress);
  const auto& vecCustom = mirror.Working(eBlock::eCustom);
  // Channel 0's capabilities decide for the whole device here.
  const uint32_t dwCaps0 = static_cast<uint32_t>(Get32(vecCompress, CompressEntry(0) + CompressChannel::kResolutionCap));
  if ((dwCaps0 & 0x8) || Get32(vecCustom, Custom::kResourceMode) == 0) return -1;
  return Get32(vecCustom, Custom::kResourceMask);
}

// Needs both the valid and the mode field to be nonzero, the same test PresetInput uses for an
// active distribution; otherwise -1 leaves every channel in the mask.
int32_t ResourceMaskForFunctions(const CCameraMirror& mirror) {
  const auto& vecCustom = mirror.Working(eBlock::eCustom);
  if (Get32(vecCustom, Custom::kResourceValid) != 0 && Get32(vecCustom, Custom::kResourceMode) != 0)
    return Get32(vecCustom, Custom::kResourceMask);
  return -1;
}

// This one test picks between FamilyRow and OtherRow and decides whether CustomResolutions lists
// the raw capabilities, so adding a type here changes presets and custom lists together.
bool InCapabilityFamily(int32_t nDeviceType) {
  switch (nDeviceType) {
    case 113: case 114: case 116: case 120: case 121: case 122: return true;
    default: return false;
  }
}

// Checks 2CIF before the shared table, which has no row for it. An unknown name gives -1, and the
// callers that store the result raise that to 0.
int32_t ResolutionCodeOfName(const std::string& strName) {
  if (strName == k2Cif) return k2CifCode;
  const NvrConfig::tagResolutionRow* pRow = NvrConfig::ResolutionRowOfText(strName);
  return pRow ? pRow->nStored : -1;
}

// The reverse of ResolutionCodeOfName. A code without a name gives an empty string, which View
// must not take for a list entry.
std::string ResolutionNameOfCode(int32_t nCode) {
  if (nCode == k2CifCode) return k2Cif;
  const NvrConfig::tagResolutionRow* pRow = NvrConfig::ResolutionRowOfStored(nCode);
  return pRow ? pRow->pszText : "";
}

// Expects presets 0 to 2. The custom preset 3 has no row, and both View and SelectPreset branch
// off before calling this for it.
tagPresetRow PresetRowOf(const tagPresetInput& stInput, int32_t nPreset) {
  return InCapabilityFamily(stInput.nDeviceType) ? FamilyRow(stInput, nPreset) : OtherRow(stInput, nPreset);
}

// Lists what the custom preset offers. Outside the family the mask removes everything but CIF and
// QVGA: capabilities 0xB give QCIF, CIF and D1 for a channel in the mask, and CIF alone for one
// outside it.
std::vector<std::string> CustomResolutions(eRecordPage ePage, int32_t nDeviceType, uint32_t dwCaps, bool bInMask) {
  // The family is offered every resolution it reports; the mask is not consulted.
  if (InCapabilityFamily(nDeviceType)) return ResolutionNamesOfCaps(dwCaps);
  std::vector<std::string> vecNames;
  if ((dwCaps & 0x1) && bInMask) vecNames.push_back(kQcif);
  if (dwCaps & 0x2) vecNames.push_back(kCif);
  if (ePage != eRecordPage::eBase && (dwCaps & 0x40)) vecNames.push_back(kQvga);
  if ((dwCaps & 0x18) && bInMask) vecNames.push_back(kD1);
  if ((dwCaps & 0x24) && bInMask) vecNames.push_back(k2Cif);
  if ((dwCaps & 0x8000) && bInMask) vecNames.push_back(kSd1);
  return vecNames;
}

// ----- CRecordPageModel

int32_t CRecordPageModel::Channel(int32_t nChannel) const {
  // A number out of range moves to the nearest channel, so -1 becomes 0. Offsets computed from the
  // result stay within the per-channel entries.
  return std::clamp<int32_t>(nChannel, 0, static_cast<int32_t>(kMaxChannels) - 1);
}
int32_t CRecordPageModel::Get(int32_t nChannel, std::size_t field) const {
  return Get32(m_tabs.Mirror().Working(eBlock::eCompress), RecordAt(nChannel) + field);
}
void CRecordPageModel::Set(int32_t nChannel, std::size_t field, int32_t nValue) {
  Set32(m_tabs.Mirror().Working(eBlock::eCompress), RecordAt(nChannel) + field, nValue);
}

// Collects in one place what the preset rows depend on, so that View and SelectPreset work from
// the same facts.
tagPresetInput CRecordPageModel::PresetInput(int32_t nChannel) const {
  const CCameraMirror& mirror = m_tabs.Mirror();
  const auto& vecCustom = mirror.Working(eBlock::eCustom);
  tagPresetInput stIn;
  stIn.ePage = m_ePage;
  stIn.nDeviceType = m_tabs.Device().nDeviceType;
  stIn.dwCaps = static_cast<uint32_t>(
      Get32(mirror.Working(eBlock::eCompress), CompressEntry(Channel(nChannel)) + CompressChannel::kResolutionCap));
  // The two flags differ on purpose of use: active needs any nonzero valid field plus a nonzero
  // mode, reported needs the valid field to be exactly 1. A valid field of 1 with mode 0 is
  // reported but not active.
  stIn.bRdActive = Get32(vecCustom, Custom::kResourceValid) != 0 && Get32(vecCustom, Custom::kResourceMode) != 0;
  stIn.bResourceReported = Get32(vecCustom, Custom::kResourceValid) == 1;
  const int32_t nMask = ResourceDistributeChannelMask();
  // Bit n stands for channel n: a mask of 5 holds channels 0 and 2 but not 1.
  stIn.bInMask = ((static_cast<uint32_t>(nMask) >> Channel(nChannel)) & 1u) != 0;
  stIn.nStoredResolution = Get(nChannel, StreamRecord::kResolution);
  stIn.nStoredKbits = Get(nChannel, StreamRecord::kBitrateH);
  return stIn;
}

// Entries 0 and 1 name the two other record types and entry 2 both of them. CopyToRecordType
// relies on these positions, so the order here must match its target order.
std::vector<std::string> CRecordPageModel::CopyTypeKeys() const {
  switch (m_ePage) {
    case eRecordPage::eBase:
      return {"IDS_RECORD_BASE_PAGE_FZLXLX_02", "IDS_RECORD_BASE_PAGE_FZLXLX_03", "IDS_RECORD_BASE_PAGE_FZLXLX_04"};
    case eRecordPage::eManual:
      return {"IDS_RECORD_BASE_PAGE_FZLXLX_01", "IDS_RECORD_BASE_PAGE_FZLXLX_03", "IDS_RECORD_BASE_PAGE_FZLXLX_04"};
    case eRecordPage::eEvent:
      return {"IDS_RECORD_BASE_PAGE_FZLXLX_01", "IDS_RECORD_BASE_PAGE_FZLXLX_02", "IDS_RECORD_BASE_PAGE_FZLXLX_04"};
  }
  return {};
}

// Entry 0 means all other channels and entry n means channel n - 1, which is how CopyToChannel
// reads the choice.
std::vector<std::string> CRecordPageModel::CopyChannelKeys() {
  std::vector<std::string> vecKeys = {"IDS_CAMERA_IMAGE_PAGE_FZ_001"};
  for (const std::string& strKey : NumberedKeys("IDS_ALARM_CHANNEL_%03d", 1, 16)) vecKeys.push_back(strKey);
  return vecKeys;
}

// Swaps the leading digits of a text for another rate and keeps the rest as it is: "512 Kbps" with
// 1000 becomes "1000 Kbps". A text without leading digits gets the number and a space in front.
std::string LimitTextOfKbits(const std::string& strText, int32_t nKbits) {
  std::size_t digits = 0;
  while (digits < strText.size() && strText[digits] >= '0' && strText[digits] <= '9') ++digits;
  const std::string strNumber = std::to_string(nKbits);
  return digits > 0 ? strNumber + strText.substr(digits) : strNumber + " " + strText;
}

// Type 1 has nine bit-rate entries, the last being user-defined. Any other type gets quality
// levels, four on the base page and six on the others.
std::vector<std::string> CRecordPageModel::LimitKeys(int32_t nBitrateType) const {
  if (nBitrateType == 1) return NumberedKeys("IDS_RECORD_BASE_PAGE_WLSX_%02d", 1, 9);
  return NumberedKeys("IDS_RECORD_BASE_PAGE_WZ_%02d", 1, m_ePage == eRecordPage::eBase ? 4 : 6);
}

// Finds the list entry for a stored rate. If the unit were 256, 768 would be three units and so
// entry 2, while 700 is no multiple and falls to the user-defined entry. Zero, negative rates and
// more than eight units go there as well.
int32_t CRecordPageModel::LimitEntryOf(int32_t nKbits) const {
  const int32_t nUnit = LimitUnit();
  return nKbits > 0 && nKbits % nUnit == 0 && nKbits / nUnit <= 8 ? nKbits / nUnit - 1 : kUserDefinedLimit;
}

// The event page shows the rows in every case and the manual page in none; the base page needs
// storage and record mode 0.
bool CRecordPageModel::PreDelayShown() const {
  if (m_ePage == eRecordPage::eEvent) return true;
  if (m_ePage == eRecordPage::eManual || !m_tabs.Device().HasStorage()) return false;
  return Get32(m_tabs.Mirror().Working(eBlock::eCustom), Custom::kRecordMode) == 0;
}

// Computes the whole page state for a channel without changing the mirror. Several stored values
// outside their list, such as an unknown preset, are shown as entry 0 while the record keeps them
// until the user selects something.
tagRecordView CRecordPageModel::View(int32_t nChannel) const {
  const CCameraMirror& mirror = m_tabs.Mirror();
  const auto& vecCompress = mirror.Working(eBlock::eCompress);
  const int32_t c = Channel(nChannel);
  tagRecordView stView;
  stView.nChannel = c;
  stView.nStreamType = Get(c, StreamRecord::kStreamType) == 1 ? 1 : 0;
  stView.bStreamTypeEnabled = m_tabs.Device().byAudioInputs != 0;
  const int32_t nStoredPreset = Get(c, StreamRecord::kPicQuality);
  stView.nPreset = nStoredPreset >= 0 && nStoredPreset <= 3 ? nStoredPreset : 0;
  stView.bCustom = stView.nPreset == 3;
  const tagPresetInput stIn = PresetInput(c);
  if (!stView.bCustom) {
    stView.stPreset = PresetRowOf(stIn, stView.nPreset);
    stView.strLimitLabelKey = kLabelLimit;
  } else {
    stView.vecResolutions = CustomResolutions(m_ePage, stIn.nDeviceType, stIn.dwCaps, stIn.bInMask);
    const std::string strStored = ResolutionNameOfCode(stIn.nStoredResolution);
    const auto it = std::find(stView.vecResolutions.begin(), stView.vecResolutions.end(), strStored);
    // The empty check matters because an unknown code has an empty name, and a capability bit
    // without a table row could put an empty name in the list too.
    stView.nResolution = it != stView.vecResolutions.end() && !strStored.empty()
                             ? static_cast<int32_t>(it - stView.vecResolutions.begin())
                             : 0;
    const int32_t nType = Get(c, StreamRecord::kBitrateType);
    stView.nBitrateType = nType == 1 ? 1 : 0;
    stView.vecLimitKeys = LimitKeys(stView.nBitrateType);
    if (stView.nBitrateType == 1) {
      // Keeps one rate beside each key. The user-defined entry gets 0, since its rate comes from
      // the record and not from the list.
      for (int32_t n = 0; n < static_cast<int32_t>(stView.vecLimitKeys.size()); ++n)
        stView.vecLimitKbits.push_back(n == kUserDefinedLimit ? 0 : (n + 1) * LimitUnit());
      stView.nLimit = LimitEntryOf(stIn.nStoredKbits);
      stView.bBitrateInput = stView.nLimit == kUserDefinedLimit;
      stView.strLimitLabelKey = kLabelLimit;
    } else {
      const int32_t nQuotiety = Get(c, StreamRecord::kQuotiety);
      // The list length depends on the page, so a stored level 5 is entry 5 on the event page but
      // falls back to 0 on the base page, which has four levels.
      stView.nLimit = nQuotiety >= 0 && nQuotiety < static_cast<int32_t>(stView.vecLimitKeys.size()) ? nQuotiety : 0;
      stView.strLimitLabelKey = kLabelQuality;
    }
    stView.nFrameRate = std::max(NvrConfig::FrameRateToEntry(Get(c, StreamRecord::kFrameRate)), 0);
  }
  // Must be set before the delay input and the copy-type row below, as both depend on it.
  stView.bPreDelayRows = PreDelayShown();
  const std::size_t entry = CompressEntry(c);
  stView.nPreRecord = NvrConfig::PreRecordToEntry(Get32(vecCompress, entry + CompressChannel::kPreRecord));
  stView.nDelay = NvrConfig::DelayToEntry(Get32(vecCompress, entry + CompressChannel::kDelay));
  stView.bDelayInput = stView.bPreDelayRows && stView.nDelay == kUserDefinedDelay;
  // With storage the base page shows either the pre-record and delay rows or the copy-type row,
  // not both; without storage it shows neither. The other pages always have the copy row.
  stView.bCopyTypeRow = m_ePage != eRecordPage::eBase || (m_tabs.Device().HasStorage() && !stView.bPreDelayRows);
  if (m_ePage == eRecordPage::eBase) {
    stView.bStorageRows = m_tabs.Device().HasStorage();
    stView.strGov = std::to_string(Get(c, StreamRecord::kGov));
    stView.bGovEnabled = Get(c, StreamRecord::kGovValid) != 0;
    const auto& vecRoi = mirror.Working(eBlock::eRoi);
    stView.bRoiRow = Get32(vecRoi, 0) != 0;
    const int32_t nRoiMode = Get32(vecRoi, Roi::kChannels + Roi::kChannelSize * c + Roi::kMode);
    stView.nRoiMode = nRoiMode >= 0 && nRoiMode <= 5 ? nRoiMode : 0;
    stView.bRoiSetEnabled = nRoiMode != 0;
    const auto& vecSchedule = mirror.Working(eBlock::eSchedule);
    const bool bTwo = m_tabs.Device().nDeviceType == 122;
    stView.vecRecordStreamKeys = bTwo ? std::vector<std::string>{"IDS_RECORD_STREAM_MAIN", "IDS_RECORD_STREAM_CIF"}
                                      : std::vector<std::string>{"IDS_RECORD_STREAM_MAIN", "IDS_RECORD_STREAM_VGA",
                                                                 "IDS_RECORD_STREAM_CIF"};
    stView.bRecordStreamEnabled = Get32(vecSchedule, Schedule::kStreamValid) == 1;
    const int32_t nStream = Get32(vecSchedule, Schedule::kStream);
    // The list order is not the stored order: with three streams, stored 1 is entry 2 (CIF) and
    // stored 2 is entry 1 (VGA). SelectRecordStream holds the reverse mapping, so the two must
    // change together.
    stView.nRecordStream = bTwo ? (nStream == 1 ? 1 : 0) : (nStream == 1 ? 2 : (nStream == 2 ? 1 : 0));
  }
  return stView;
}

void CRecordPageModel::SelectStreamType(int32_t nChannel, int32_t nEntry) {
  if (nEntry == 0 || nEntry == 1) Set(nChannel, StreamRecord::kStreamType, nEntry);
}

// Writes the fields a preset stands for, not just its number, so the record itself holds what the
// page shows. Numbers outside 0 to 3 are ignored.
void CRecordPageModel::SelectPreset(int32_t nChannel, int32_t nPreset) {
  if (nPreset < 0 || nPreset > 3) return;
  if (nPreset == 3) {
    // The lists show the record's values where they offer them; what they show is stored.
    Set(nChannel, StreamRecord::kPicQuality, 3);
    // Has to follow the write of preset 3, because View fills the lists only when the record is
    // already custom.
    const tagRecordView stView = View(nChannel);
    Set(nChannel, StreamRecord::kBitrateType, stView.nBitrateType);
    if (!stView.vecResolutions.empty())
      Set(nChannel, StreamRecord::kResolution,
          std::max(ResolutionCodeOfName(stView.vecResolutions[stView.nResolution]), 0));
    return;
  }
  // Worked out before the first write below, since a row may keep the resolution or rate the
  // record holds at this moment.
  const tagPresetRow stRow = PresetRowOf(PresetInput(nChannel), nPreset);
  // Only the field the type uses is written; the other limit keeps its old value.
  if (stRow.nBitrateType == 1)
    Set(nChannel, StreamRecord::kBitrateH, stRow.nValue);
  else
    Set(nChannel, StreamRecord::kQuotiety, stRow.nValue);
  Set(nChannel, StreamRecord::kPicQuality, nPreset);
  Set(nChannel, StreamRecord::kBitrateType, stRow.nBitrateType);
  Set(nChannel, StreamRecord::kResolution, stRow.nResolution);
  // The display shows the full frame rate; that is what the preset records with.
  Set(nChannel, StreamRecord::kFrameRate, 255);
}

void CRecordPageModel::SelectResolution(int32_t nChannel, int32_t nEntry) {
  const tagRecordView stView = View(nChannel);
  // An entry has a meaning only against the list View built for this channel, so it is ignored
  // when the preset is not custom.
  if (!stView.bCustom || nEntry < 0 || nEntry >= static_cast<int32_t>(stView.vecResolutions.size())) return;
  Set(nChannel, StreamRecord::kResolution, std::max(ResolutionCodeOfName(stView.vecResolutions[nEntry]), 0));
}

// Leaves both the rate and the quality level in place, so switching the type back brings the
// earlier limit into view again.
void CRecordPageModel::SelectBitrateType(int32_t nChannel, int32_t nType) {
  if (nType == 0 || nType == 1) Set(nChannel, StreamRecord::kBitrateType, nType);
}

// The stored type decides what an entry means: a quality level, or a rate when the type is 1. The
// type therefore has to be set before the limit.
void CRecordPageModel::SelectLimit(int32_t nChannel, int32_t nEntry) {
  if (nEntry < 0) return;
  if (Get(nChannel, StreamRecord::kBitrateType) != 1) {
    if (nEntry < static_cast<int32_t>(LimitKeys(0).size())) Set(nChannel, StreamRecord::kQuotiety, nEntry);
    return;
  }
  if (nEntry > kUserDefinedLimit) return;
  // The user-defined entry starts from the rate already stored. The clamp below then applies to
  // both cases, so a stored 64 becomes 128.
  const int32_t nKbits = nEntry == kUserDefinedLimit ? Get(nChannel, StreamRecord::kBitrateH) : (nEntry + 1) * LimitUnit();
  Set(nChannel, StreamRecord::kBitrateH, std::clamp(nKbits, 128, MaxCustomBitrate()));
}

void CRecordPageModel::SelectFrameRate(int32_t nChannel, int32_t nEntry) {
  Set(nChannel, StreamRecord::kFrameRate, NvrConfig::EntryToFrameRate(nEntry));
}

void CRecordPageModel::SelectPreRecord(int32_t nChannel, int32_t nEntry) {
  Set32(m_tabs.Mirror().Working(eBlock::eCompress), CompressEntry(Channel(nChannel)) + CompressChannel::kPreRecord,
        NvrConfig::EntryToPreRecord(nEntry));
}

void CRecordPageModel::SelectDelay(int32_t nChannel, int32_t nEntry) {
  auto& vecCompress = m_tabs.Mirror().Working(eBlock::eCompress);
  const std::size_t offset = CompressEntry(Channel(nChannel)) + CompressChannel::kDelay;
  Set32(vecCompress, offset, NvrConfig::EntryToDelay(nEntry, Get32(vecCompress, offset)));
}

void CRecordPageModel::SelectRecordStream(int32_t nEntry) {
  const bool bTwo = m_tabs.Device().nDeviceType == 122;
  // Stored values by list entry, the reverse of the mapping in View: with three streams, entry 1
  // stores 2 and entry 2 stores 1.
  static constexpr int32_t kTwo[] = {0, 1}, kThree[] = {0, 2, 1};
  if (nEntry < 0 || nEntry >= (bTwo ? 2 : 3)) return;
  Set32(m_tabs.Mirror().Working(eBlock::eSchedule), Schedule::kStream, bTwo ? kTwo[nEntry] : kThree[nEntry]);
}

void CRecordPageModel::SelectRoiMode(int32_t nChannel, int32_t nEntry) {
  if (nEntry < 0 || nEntry > 5) return;
  Set32(m_tabs.Mirror().Working(eBlock::eRoi), Roi::kChannels + Roi::kChannelSize * Channel(nChannel) + Roi::kMode,
        nEntry);
}

// Returns null once the value is stored, or the key of the error text when the number is outside 1
// to 200; the record is then unchanged.
const char* CRecordPageModel::SetGov(int32_t nChannel, const std::string& strText) {
  const int64_t n = NvrConfig::LeadingNumber(strText);
  if (n < 1 || n > 200) return kGovError;
  Set(nChannel, StreamRecord::kGov, static_cast<int32_t>(n));
  return nullptr;
}

void CRecordPageModel::CopyToRecordType(int32_t nChannel, int32_t nEntry) {
  if (nEntry < 0 || nEntry > 2) return;
  // The two other records of the channel, in the order of the page's copy list.
  int32_t anTargets[2];
  int32_t n = 0;
  for (int32_t t = 0; t < 3; ++t)
    if (t != RecordIndex()) anTargets[n++] = t;
  auto& vecCompress = m_tabs.Mirror().Working(eBlock::eCompress);
  const std::size_t source = RecordAt(nChannel);
  for (int32_t i = 0; i < 2; ++i) {
    // With record index 1 the targets are 0 and 2: entry 0 copies to 0, entry 1 to 2, and entry 2
    // to both.
    if (nEntry != 2 && nEntry != i) continue;
    const std::size_t target = StreamRecordAt(Channel(nChannel), anTargets[i]);
    std::copy_n(vecCompress.begin() + static_cast<std::ptrdiff_t>(source), StreamRecord::kSize,
                vecCompress.begin() + static_cast<std::ptrdiff_t>(target));
  }
}

// Copies this page's record to one channel or to all others. Entry 5 means channel 4; the loop
// covers only the channels the device has, so an entry beyond them copies nothing.
void CRecordPageModel::CopyToChannel(int32_t nChannel, int32_t nEntry) {
  if (nEntry < 0 || nEntry > 16) return;
  auto& vecCompress = m_tabs.Mirror().Working(eBlock::eCompress);
  const int32_t c = Channel(nChannel);
  const std::vector<uint8_t> vecRecord(vecCompress.begin() + static_cast<std::ptrdiff_t>(RecordAt(c)),
                                       vecCompress.begin() + static_cast<std::ptrdiff_t>(RecordAt(c) + StreamRecord::kSize));
  // The manual page has no pre-record or delay rows, so its copy leaves the targets' times alone.
  const bool bTimes = m_ePage != eRecordPage::eManual;
  const int32_t nPre = Get32(vecCompress, CompressEntry(c) + CompressChannel::kPreRecord);
  const int32_t nDelay = Get32(vecCompress, CompressEntry(c) + CompressChannel::kDelay);
  for (int32_t i = 0; i < m_tabs.Device().nChannelCount; ++i) {
    if (i == c || (nEntry != 0 && i != nEntry - 1)) continue;
    std::copy(vecRecord.begin(), vecRecord.end(),
              vecCompress.begin() + static_cast<std::ptrdiff_t>(StreamRecordAt(i, RecordIndex())));
    if (!bTimes) continue;
    // The shown times: pre-record and delay by their lists' values.
    Set32(vecCompress, CompressEntry(i) + CompressChannel::kPreRecord,
          NvrConfig::EntryToPreRecord(NvrConfig::PreRecordToEntry(nPre)));
    Set32(vecCompress, CompressEntry(i) + CompressChannel::kDelay,
          NvrConfig::EntryToDelay(NvrConfig::DelayToEntry(nDelay), nDelay));
  }
}

// The result has the full area size in every case; it stays all zero when the block is too short
// to hold this channel's area.
std::vector<uint8_t> CRecordPageModel::RoiArea(int32_t nChannel) const {
  const auto& vecRoi = m_tabs.Mirror().Working(eBlock::eRoi);
  const std::size_t offset = Roi::kChannels + Roi::kChannelSize * Channel(nChannel) + Roi::kArea;
  std::vector<uint8_t> vecArea(Roi::kAreaSize, 0);
  if (vecRoi.size() >= offset + Roi::kAreaSize)
    std::copy_n(vecRoi.begin() + static_cast<std::ptrdiff_t>(offset), Roi::kAreaSize, vecArea.begin());
  return vecArea;
}

void CRecordPageModel::SetRoiArea(int32_t nChannel, const std::vector<uint8_t>& vecArea) {
  auto& vecRoi = m_tabs.Mirror().Working(eBlock::eRoi);
  const std::size_t offset = Roi::kChannels + Roi::kChannelSize * Channel(nChannel) + Roi::kArea;
  // The sizes must match exactly and the block must reach the end of the area; otherwise nothing
  // is written, not even in part.
  if (vecArea.size() != Roi::kAreaSize || vecRoi.size() < offset + Roi::kAreaSize) return;
  std::copy(vecArea.begin(), vecArea.end(), vecRoi.begin() + static_cast<std::ptrdiff_t>(offset));
}

// ----- The user-defined bit-rate and delay dialogs

namespace {
// Finds the bit-rate field for a kind. The HD network stream has its own table; any other kind is
// used directly as a record index, so callers must pass KnownKind first.
std::size_t UserBitrateField(int32_t nChannel, int32_t nKind) {
  const int32_t c = std::clamp<int32_t>(nChannel, 0, static_cast<int32_t>(kMaxChannels) - 1);
  if (nKind == kHdNetStreamKind) return Compress::kHdNet + Compress::kHdNetSize * c + StreamRecord::kBitrateH;
  return StreamRecordAt(c, nKind) + StreamRecord::kBitrateH;
}
bool KnownKind(int32_t nKind) { return nKind == kHdNetStreamKind || (nKind >= 0 && nKind <= 2); }
}  // namespace

int32_t UserBitrateMax(int32_t nKind) { return nKind == kHdNetStreamKind ? 5120 : 10240; }

// An unknown kind reads as 0, and no offset is computed from it.
int32_t UserBitrateOf(const CCameraMirror& mirror, int32_t nChannel, int32_t nKind) {
  return KnownKind(nKind) ? Get32(mirror.Working(eBlock::eCompress), UserBitrateField(nChannel, nKind)) : 0;
}

// Returns an error key for a rate out of range. Null means there is nothing to report: the rate
// was stored, or the kind is unknown and nothing was changed.
const char* SetUserBitrate(CCameraMirror& mirror, int32_t nChannel, int32_t nKind, const std::string& strText) {
  if (!KnownKind(nKind)) return nullptr;
  const int64_t n = NvrConfig::LeadingNumber(strText);
  // The range is checked on the 64-bit number, before the cast to 32 bits could cut a huge input
  // down to a plausible rate.
  if (n < kUserBitrateMin || n > UserBitrateMax(nKind))
    return nKind == kHdNetStreamKind ? "IDS_RECORD_PARAM_ERROR_02" : "IDS_RECORD_PARAM_ERROR_03";
  Set32(mirror.Working(eBlock::eCompress), UserBitrateField(nChannel, nKind), static_cast<int32_t>(n));
  return nullptr;
}

const char* SetUserDelay(CCameraMirror& mirror, int32_t nChannel, const std::string& strText) {
  const int64_t n = NvrConfig::LeadingNumber(strText);
  // Both ends are valid: 10 and 300 are stored, 9 and 301 give the error key and leave the delay
  // as it was.
  if (n < 10 || n > 300) return "IDS_RECORD_PARAM_ERROR_01";
  const int32_t c = std::clamp<int32_t>(nChannel, 0, static_cast<int32_t>(kMaxChannels) - 1);
  Set32(mirror.Working(eBlock::eCompress), CompressEntry(c) + CompressChannel::kDelay, static_cast<int32_t>(n));
  return nullptr;
}

}  // namespace CameraConfig
