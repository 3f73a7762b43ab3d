/*
 * Checks how the base, manual and event record pages turn stored stream records into list entries,
 * and how a user's choice is written back. The first tests call the shared table functions
 * directly, with capability bits as input. The rest script a camera's blocks, load them into the
 * mirror through Open, and run a CRecordPageModel on the mirror's working copy. Viewing must leave
 * that copy alone; the Select, Set and Copy calls edit it. Changes to the scripted blocks
 * therefore come before Open, and later edits go to the working copy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CameraFixture.h"
#include "RecordPagesModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

// ----- The shared tables: names, codes, preset rows and the user-defined lists.

TEST(RecordTables, ResolutionNamesAndCodes) {
  // Names match exactly, including case and brackets: the doubled brackets, the empty name and the
  // lower-case spelling all give -1. Codes of 0 and above are also turned back into their names,
  // so the two lookups have to agree.
  const struct {
    const char* pszName;
    int32_t nCode;
  } aCases[] = {{"CIF(352*288)", 0},     {"D1(704*576)", 1},       {"2CIF(704*576)", 2}, {"QCIF(176*144)", 5},
                {"SD1(960*576)", 15},    {"HD3M(2304*1296)", 18},  {"HD3M2(2048*1536)", 19},
                {"CIF((352*288))", -1},  {"", -1},                 {"cif(352*288)", -1}};
  for (const auto& stCase : aCases) {
    EXPECT_EQ(ResolutionCodeOfName(stCase.pszName), stCase.nCode) << stCase.pszName;
    if (stCase.nCode >= 0) {
      EXPECT_EQ(ResolutionNameOfCode(stCase.nCode), stCase.pszName);
    }
  }
  // Codes the pages never write have no name.
  for (int32_t nCode : {3, 4, 17, -1, 99}) EXPECT_EQ(ResolutionNameOfCode(nCode), "") << nCode;
}

// One row of the preset table: the fields up to nPreset are the input, and the rest are the
// expected texts and stored values. pszWhat labels a failure in the trace.
struct tagPresetCase {
  const char* pszWhat;
  eRecordPage ePage;
  int32_t nType;
  uint32_t dwCaps;
  bool bRdActive, bReported, bInMask;
  int32_t nPreset;
  std::string strResolution;
  int32_t nCode;
  std::string strLimit;
  int32_t nBitrateType, nValue;
};

// Each case checks the shown texts together with the codes to be stored, because a row that
// displays one resolution and stores another would change the camera behind the user's back.
TEST(RecordTables, PresetRowsShowAndStoreTheSameRow) {
  constexpr auto B = eRecordPage::eBase, E = eRecordPage::eEvent, M = eRecordPage::eManual;
  const std::string W = "IDS_RECORD_BASE_PAGE_WLSX_";
  // Type 112 follows the page rules, the rows named family use other types. For 112 on the base
  // page, capability 0x8 with preset 1 gives D1, code 1 and 4096, but CIF with code 0 for preset 0
  // when the channel is outside the mask. A family row ignores the mask: type 122 with 0x400 still
  // gives HD720. The order of the bit tests matters as well: 0x1800 with preset 2 gives 1024 on
  // the base page and 4096 on the event page.
  const tagPresetCase aCases[] = {
      {"SD1 first on the base page", B, 112, 0x8008, false, false, true, 0, "SD1(960*576)", 15,
       "IDS_RECORD_BASE_PAGE_WZ_01", 0, 0},
      {"the event page has no SD1 row", E, 112, 0x8004, false, false, true, 0, "2CIF(704*576)", 2,
       "IDS_RECORD_BASE_PAGE_WZ_01", 0, 0},
      {"outside the mask", B, 112, 0x8, false, false, false, 0, "CIF(352*288)", 0, "IDS_RECORD_BASE_PAGE_WZ_01", 0, 0},
      {"D1 preset 1", B, 112, 0x8, false, false, true, 1, "D1(704*576)", 1, W + "04", 1, 4096},
      {"2CIF class 1 with the resource item", B, 112, 0x4, true, true, true, 1, "2CIF(704*576)", 2, W + "03", 1, 3072},
      {"class 0 with the resource item", B, 112, 0x2, true, true, true, 1, "CIF(352*288)", 0, W + "02", 1, 2048},
      {"active distribution counts bit 0x10 as D1", M, 112, 0x10, true, false, true, 1, "D1(704*576)", 1, W + "04", 1,
       4096},
      {"the misspelt CIF name is shown as CIF", B, 112, 0x2, false, false, true, 1, "CIF(352*288)", 0, W + "04", 1,
       4096},
      {"preset 2 in the mask", B, 112, 0x8, false, false, true, 2, "IDS_RECORD_BASE_PAGE_FBL_01", 0, W + "02", 1, 2048},
      {"preset 2 outside the mask", B, 112, 0x8, false, false, false, 2, "IDS_RECORD_BASE_PAGE_FBL_01", 0, W + "01", 1,
       1024},
      {"preset 2 with the resource item, class 0", E, 112, 0x2, false, true, true, 2, "IDS_RECORD_BASE_PAGE_FBL_01", 0,
       W + "01", 1, 1024},
      {"family preset 0 at 1080p", B, 120, 0x4400, false, false, true, 0, "HD1080(1920*1080)", 14, W + "04", 1, 4096},
      {"family preset 0 of a 5-megapixel camera", B, 113, 0x10002, false, false, true, 0, "QSXGA(2560*1920)", 16,
       W + "06", 1, 6144},
      {"family preset 0 below 2048", E, 114, 0x8A, false, false, true, 0, "VGA(640*480)", 7, W + "03", 1, 3072},
      {"family preset 1 at 3 megapixels", B, 121, 0x20000, false, false, true, 1, "HD1080(1920*1080)", 14, W + "02", 1,
       2048},
      {"family preset 2 of a D1 camera", B, 116, 0x8, false, false, true, 2, "CIF(352*288)", 0, W + "10", 1, 768},
      {"family ignores the mask", B, 122, 0x400, false, false, false, 1, "HD720(1280*720)", 10, W + "02", 1, 2048},
      {"base preset 2 at 0x1800", B, 120, 0x1800, false, false, true, 2, "D1(704*576)", 1, W + "01", 1, 1024},
      {"event tests 0x1000 before 0x800", E, 120, 0x1800, false, false, true, 2, "D1(704*576)", 1, W + "04", 1, 4096},
      {"event SD1 row", E, 120, 0x8000, false, false, true, 1, "SD1(960*576)", 15, W + "08", 1, 8192},
      {"manual SD1 row", M, 120, 0x8000, false, false, true, 1, "SD1(960*576)", 15, W + "04", 1, 4096},
  };
  for (const tagPresetCase& stCase : aCases) {
    tagPresetInput stIn;
    stIn.ePage = stCase.ePage;
    stIn.nDeviceType = stCase.nType;
    stIn.dwCaps = stCase.dwCaps;
    stIn.bRdActive = stCase.bRdActive;
    stIn.bResourceReported = stCase.bReported;
    stIn.bInMask = stCase.bInMask;
    // Neither 9 nor 3000 is expected by any case above, so a row that wrongly falls back to the
    // stored record fails.
    stIn.nStoredResolution = 9;
    stIn.nStoredKbits = 3000;
    const tagPresetRow stRow = PresetRowOf(stIn, stCase.nPreset);
    SCOPED_TRACE(stCase.pszWhat);
    EXPECT_EQ(stRow.stResolution.strText, stCase.strResolution);
    EXPECT_EQ(stRow.nResolution, stCase.nCode);
    EXPECT_EQ(stRow.stLimit.strText, stCase.strLimit);
    EXPECT_EQ(stRow.nBitrateType, stCase.nBitrateType);
    EXPECT_EQ(stRow.nValue, stCase.nValue);
    // Bit rate type 1 goes with a limit in kbit, type 0 with a quality level, and the type text
    // has to follow the same field.
    EXPECT_EQ(stRow.stType.strText,
              stCase.nBitrateType == 1 ? "IDS_RECORD_BASE_PAGE_WLLX_02" : "IDS_RECORD_BASE_PAGE_WLLX_01");
    EXPECT_EQ(stRow.stFrameRate.strText, "IDS_RECORD_BASE_PAGE_ZL_01");
  }
}

TEST(RecordTables, RowsWithoutAKnownBitKeepTheRecord) {
  tagPresetInput stIn;
  stIn.nStoredResolution = 7;
  stIn.nStoredKbits = 3000;
  // The base page's preset 0 of a camera reporting no bit it knows.
  stIn.nDeviceType = 112;
  // No capability bits are set in stIn, so the stored code 7 comes through and is shown by its
  // name.
  tagPresetRow stRow = PresetRowOf(stIn, 0);
  EXPECT_EQ(stRow.stResolution.strText, "VGA(640*480)");
  EXPECT_EQ(stRow.nResolution, 7);
  // The family's preset 1: resolution and bit rate as stored, the rate shown as a number.
  stIn.nDeviceType = 120;
  stRow = PresetRowOf(stIn, 1);
  EXPECT_EQ(stRow.nResolution, 7);
  // 3000 is not one of the preset limits, so the row carries no text key, only the number.
  EXPECT_EQ(stRow.stLimit, (tagShown{"", 3000}));
  EXPECT_EQ(stRow.nValue, 3000);
  // The event page never keeps: CIF.
  stIn.ePage = eRecordPage::eEvent;
  stIn.nDeviceType = 112;
  // Same input as the first case apart from the page, yet the stored VGA is dropped here.
  EXPECT_EQ(PresetRowOf(stIn, 0).stResolution.strText, "CIF(352*288)");
}

// The vectors are compared in order, because a page stores a choice by its position in the list.
// The order differs between lists: the event page puts CIF before QVGA, while type 121 puts QVGA
// before CIF.
TEST(RecordTables, CustomResolutionLists) {
  using V = std::vector<std::string>;
  // In 0x804B the bits 0x2, 0x8 and 0x8000 give CIF, D1 and SD1. QVGA is missing here, though the
  // event page lists it for the same low bits 0x4B.
  EXPECT_EQ(CustomResolutions(eRecordPage::eBase, 112, 0x804B, true),
            (V{"QCIF(176*144)", "CIF(352*288)", "D1(704*576)", "SD1(960*576)"}));
  EXPECT_EQ(CustomResolutions(eRecordPage::eEvent, 112, 0x4B, true),
            (V{"QCIF(176*144)", "CIF(352*288)", "QVGA(320*240)", "D1(704*576)"}));
  // 0x6F contains 0x8 and 0x4, which give D1 and 2CIF elsewhere, but with the last argument false
  // the manual page offers neither.
  EXPECT_EQ(CustomResolutions(eRecordPage::eManual, 112, 0x6F, false), (V{"CIF(352*288)", "QVGA(320*240)"}));
  EXPECT_EQ(CustomResolutions(eRecordPage::eBase, 112, 0x24, true), (V{"2CIF(704*576)"}));
  EXPECT_EQ(CustomResolutions(eRecordPage::eBase, 121, 0x20043, false),
            (V{"QCIF(176*144)", "QVGA(320*240)", "CIF(352*288)", "HD3M(2304*1296)"}));
}

// ----- The pages over a camera's blocks.

class RecordPages : public CameraFixture {
 protected:
  void SetUp() override {
    // The mask is shared by all tests in the process and ResourceMaskRules leaves it at 0x1.
    // Without this reset, channels other than 0 could count as outside the mask in a test that
    // runs later.
    ResourceDistributeChannelMask() = -1;
    auto& vecCompress = blocks[eBlock::eCompress];
    for (int32_t c = 0; c < 16; ++c) {
      Set32(vecCompress, CompressEntry(c) + CompressChannel::kResolutionCap, 0x804B);
      Set32(vecCompress, CompressEntry(c) + CompressChannel::kDelay, 30);
      for (int32_t t = 0; t < 3; ++t) {
        Set32(vecCompress, StreamRecordAt(c, t) + StreamRecord::kBitrateH, 2048);
        Set32(vecCompress, StreamRecordAt(c, t) + StreamRecord::kResolution, 1);
        Set32(vecCompress, StreamRecordAt(c, t) + StreamRecord::kFrameRate, 25);
        // The interval is 50, 51 or 52 depending on the record, so the copy tests can tell an
        // untouched record from one that was overwritten, and from which source.
        Set32(vecCompress, StreamRecordAt(c, t) + StreamRecord::kGov, 50 + t);
      }
    }
  }
  // Loads groups 1 and 4 for a camera of the given type. nChannels limits how far copies reach,
  // although SetUp fills 16 channel entries, and bStorage decides whether the storage rows appear.
  void Open(int32_t nType, int32_t nChannels = 1, bool bStorage = true) {
    tagCameraDevice stDevice = CameraOfType(nType, 1, bStorage);
    stDevice.nChannelCount = nChannels;
    OpenGroups(stDevice, {1, 4});
  }
  std::vector<uint8_t>& Compress() { return mirror.Working(eBlock::eCompress); }
  // Reads one field of the working copy. t is the record index: 0 for the base page, 1 for manual
  // and 2 for event.
  int32_t Field(int32_t c, int32_t t, std::size_t field) { return Get32(Compress(), StreamRecordAt(c, t) + field); }
  void SetField(int32_t c, int32_t t, std::size_t field, int32_t n) { Set32(Compress(), StreamRecordAt(c, t) + field, n); }
};

// If merely looking at a page normalised an odd value, the mirror would count as changed and a
// save would write something the user never chose.
TEST_F(RecordPages, ShowingEveryPageAndChannelWritesNothing) {
  Set32(blocks[eBlock::eCompress], StreamRecordAt(0, 0) + StreamRecord::kPicQuality, 7);
  Set32(blocks[eBlock::eCompress], StreamRecordAt(1, 2) + StreamRecord::kPicQuality, 3);
  // Code 14 is not offered for capability 0x804B on type 112, so the event page has to fall back
  // for display without storing the fallback.
  Set32(blocks[eBlock::eCompress], StreamRecordAt(1, 2) + StreamRecord::kResolution, 14);
  Open(112, 4);
  for (eRecordPage ePage : {eRecordPage::eBase, eRecordPage::eManual, eRecordPage::eEvent}) {
    CRecordPageModel model(ePage, tabs);
    for (int32_t c = 0; c < 4; ++c) model.View(c);
  }
  EXPECT_FALSE(mirror.Changed(eBlock::eCompress));
  EXPECT_FALSE(mirror.Changed(eBlock::eSchedule));
  EXPECT_FALSE(mirror.Changed(eBlock::eRoi));
  // A preset outside 0..3 is shown as preset 0, and stays stored until the user chooses.
  EXPECT_EQ(CRecordPageModel(eRecordPage::eBase, tabs).View(0).nPreset, 0);
  EXPECT_EQ(Field(0, 0, StreamRecord::kPicQuality), 7);
}

TEST_F(RecordPages, ChoosingAPresetStoresItsShownRow) {
  Open(112);
  CRecordPageModel model(eRecordPage::eBase, tabs);
  model.SelectPreset(0, 0);
  EXPECT_EQ(Field(0, 0, StreamRecord::kPicQuality), 0);
  EXPECT_EQ(Field(0, 0, StreamRecord::kResolution), 15);  // SD1 shown, SD1 stored
  EXPECT_EQ(Field(0, 0, StreamRecord::kBitrateType), 0);
  EXPECT_EQ(Field(0, 0, StreamRecord::kQuotiety), 0);
  // Presets store 255 for the full frame rate, replacing the 25 set up by the fixture.
  EXPECT_EQ(Field(0, 0, StreamRecord::kFrameRate), 255);
  model.SelectPreset(0, 1);
  const tagRecordView stView = model.View(0);
  EXPECT_EQ(stView.nPreset, 1);
  EXPECT_EQ(stView.stPreset.stLimit.strText, "IDS_RECORD_BASE_PAGE_WLSX_04");
  EXPECT_EQ(Field(0, 0, StreamRecord::kBitrateH), 4096);
  EXPECT_EQ(Field(0, 0, StreamRecord::kBitrateType), 1);
  // Only record 0 of channel 0 changed.
  EXPECT_EQ(Field(0, 1, StreamRecord::kBitrateH), 2048);
  EXPECT_EQ(Field(0, 2, StreamRecord::kBitrateH), 2048);
}

TEST_F(RecordPages, CustomResolutionIsShownAgainAndUnofferedOnesFallBack) {
  for (int32_t c = 0; c < 16; ++c)
    Set32(blocks[eBlock::eCompress], CompressEntry(c) + CompressChannel::kResolutionCap, 0x24402);
  Open(121);
  CRecordPageModel model(eRecordPage::eEvent, tabs);
  // Stored D1 is not offered: entry 0 shown; choosing custom stores the shown entry.
  SetField(0, 2, StreamRecord::kPicQuality, 3);
  tagRecordView stView = model.View(0);
  ASSERT_TRUE(stView.bCustom);
  // 0x24402 is 0x2, 0x400, 0x4000 and 0x20000, which give these four entries in that order.
  EXPECT_EQ(stView.vecResolutions,
            (std::vector<std::string>{"CIF(352*288)", "HD720(1280*720)", "HD1080(1920*1080)", "HD3M(2304*1296)"}));
  EXPECT_EQ(stView.nResolution, 0);
  // View showed entry 0 but left the stored D1, code 1, in place; only the SelectPreset call below
  // replaces it.
  EXPECT_EQ(Field(0, 2, StreamRecord::kResolution), 1);
  model.SelectPreset(0, 3);
  EXPECT_EQ(Field(0, 2, StreamRecord::kResolution), 0);
  model.SelectResolution(0, 3);
  // Entry 3 is HD3M, whose code is 18: the list position is translated through the name and not
  // stored as it is.
  EXPECT_EQ(Field(0, 2, StreamRecord::kResolution), 18);
  EXPECT_EQ(model.View(0).nResolution, 3);
}

TEST_F(RecordPages, TwoCifIsStoredAsItselfNotAsCif) {
  for (int32_t c = 0; c < 16; ++c)
    Set32(blocks[eBlock::eCompress], CompressEntry(c) + CompressChannel::kResolutionCap, 0x6);
  Open(112);
  CRecordPageModel model(eRecordPage::eBase, tabs);
  model.SelectPreset(0, 3);
  ASSERT_EQ(model.View(0).vecResolutions, (std::vector<std::string>{"CIF(352*288)", "2CIF(704*576)"}));
  model.SelectResolution(0, 1);
  // Capability 0x6 offers CIF and 2CIF. Entry 1 must become code 2, since a fallback to 0 would
  // show CIF when the page is opened again.
  EXPECT_EQ(Field(0, 0, StreamRecord::kResolution), 2);
  EXPECT_EQ(model.View(0).nResolution, 1);
}

TEST_F(RecordPages, LimitListsByPage) {
  Open(112);
  const struct {
    eRecordPage ePage;
    // The same limit sits at different entries on different pages: 1024 is entry 0 on the base
    // page and entry 3 on the event page. A value the page does not list, such as 3000, or 4096 on
    // the event page, selects entry 8, the user-defined one.
    int32_t nStored, nEntry;
  } aCases[] = {{eRecordPage::eBase, 3000, 8},  {eRecordPage::eBase, 8192, 7},   {eRecordPage::eBase, 1024, 0},
                {eRecordPage::eEvent, 1024, 3}, {eRecordPage::eEvent, 4096, 8},  {eRecordPage::eManual, 256, 0},
                {eRecordPage::eManual, 3000, 8}};
  for (const auto& stCase : aCases) {
    CRecordPageModel model(stCase.ePage, tabs);
    const int32_t t = model.RecordIndex();
    SetField(0, t, StreamRecord::kPicQuality, 3);
    SetField(0, t, StreamRecord::kBitrateType, 1);
    SetField(0, t, StreamRecord::kBitrateH, stCase.nStored);
    const tagRecordView stView = model.View(0);
    EXPECT_EQ(stView.nLimit, stCase.nEntry) << stCase.nStored;
    // The input box appears for the user-defined entry alone.
    EXPECT_EQ(stView.bBitrateInput, stCase.nEntry == 8) << stCase.nStored;
    EXPECT_EQ(stView.vecLimitKeys.size(), 9u);
  }
}

TEST_F(RecordPages, ChosenLimitsAndQualityLevels) {
  Open(112);
  CRecordPageModel base(eRecordPage::eBase, tabs), event(eRecordPage::eEvent, tabs);
  for (int32_t t : {0, 2}) {
    SetField(0, t, StreamRecord::kPicQuality, 3);
    // Limits count in kbit only with custom preset 3 and bit rate type 1, so both are set before
    // any entry is chosen.
    SetField(0, t, StreamRecord::kBitrateType, 1);
  }
  base.SelectLimit(0, 2);
  // Entry 2 means 3072 on the base page but 768 on the event page, so an entry number is
  // meaningless without its page.
  EXPECT_EQ(Field(0, 0, StreamRecord::kBitrateH), 3072);
  event.SelectLimit(0, 2);
  EXPECT_EQ(Field(0, 2, StreamRecord::kBitrateH), 768);
  // The user-defined entry keeps the typed value within each page's range.
  SetField(0, 0, StreamRecord::kBitrateH, 20000);
  SetField(0, 2, StreamRecord::kBitrateH, 6000);
  base.SelectLimit(0, 8);
  event.SelectLimit(0, 8);
  // Values above the range are cut to the page's maximum: 20000 becomes 10240 here and 6000
  // becomes 5120 on the event page.
  EXPECT_EQ(Field(0, 0, StreamRecord::kBitrateH), 10240);
  EXPECT_EQ(Field(0, 2, StreamRecord::kBitrateH), 5120);
  // Quality levels: four on the base page, six on the event page.
  base.SelectBitrateType(0, 0);
  event.SelectBitrateType(0, 0);
  EXPECT_EQ(base.View(0).vecLimitKeys.size(), 4u);
  EXPECT_EQ(base.View(0).strLimitLabelKey, "IDS_RECORD_BASE_PAGE_STATIC_02");
  SetField(0, 2, StreamRecord::kQuotiety, 5);
  // Level 5 is the last of the event page's six, so it is shown as it is stored.
  EXPECT_EQ(event.View(0).nLimit, 5);
  base.SelectLimit(0, 5);  // no such level on the base page
  base.SelectLimit(0, 3);
  EXPECT_EQ(Field(0, 0, StreamRecord::kQuotiety), 3);
  // Frame rate 25 shows the full rate; choosing it stores 255.
  EXPECT_EQ(base.View(0).nFrameRate, 0);
  base.SelectFrameRate(0, 0);
  EXPECT_EQ(Field(0, 0, StreamRecord::kFrameRate), 255);
  base.SelectFrameRate(0, 4);
  // The frame rate list is also translated: entry 4 stores the code 6.
  EXPECT_EQ(Field(0, 0, StreamRecord::kFrameRate), 6);
}

TEST_F(RecordPages, CopyToRecordTypeByPage) {
  Open(112);
  // Entries 0 and 1 name the other two records in ascending order, skipping the page's own, and
  // entry 2 names both. On the event page, whose record is 2, entry 0 is therefore record 0. An
  // entry of -1 copies nothing.
  const struct {
    eRecordPage ePage;
    int32_t nEntry;
    std::vector<int32_t> vecTargets;
  } aCases[] = {{eRecordPage::eBase, 0, {1}},   {eRecordPage::eBase, 1, {2}},   {eRecordPage::eBase, 2, {1, 2}},
                {eRecordPage::eEvent, 0, {0}},  {eRecordPage::eEvent, 1, {1}},  {eRecordPage::eManual, 1, {2}},
                {eRecordPage::eManual, 2, {0, 2}}, {eRecordPage::eBase, -1, {}}};
  for (const auto& stCase : aCases) {
    // Starts each case from the loaded values; otherwise a 99 copied by the previous case would
    // still be there.
    mirror.Working(eBlock::eCompress) = mirror.Snapshot(eBlock::eCompress);
    CRecordPageModel model(stCase.ePage, tabs);
    SetField(0, model.RecordIndex(), StreamRecord::kGov, 99);
    model.CopyToRecordType(0, stCase.nEntry);
    for (int32_t t = 0; t < 3; ++t) {
      if (t == model.RecordIndex()) continue;
      const bool bTarget = std::find(stCase.vecTargets.begin(), stCase.vecTargets.end(), t) != stCase.vecTargets.end();
      // For base entry 1, record 2 must read 99 while record 1 keeps its 51.
      EXPECT_EQ(Field(0, t, StreamRecord::kGov), bTarget ? 99 : 50 + t)
          << "page " << model.RecordIndex() << " entry " << stCase.nEntry << " record " << t;
    }
  }
}

TEST_F(RecordPages, CopyToChannelStaysBelowTheChannelCount) {
  Open(112, 4);
  CRecordPageModel base(eRecordPage::eBase, tabs), manual(eRecordPage::eManual, tabs);
  SetField(1, 0, StreamRecord::kGov, 77);
  SetField(1, 1, StreamRecord::kGov, 66);
  Set32(Compress(), CompressEntry(1) + CompressChannel::kPreRecord, 5);
  Set32(Compress(), CompressEntry(1) + CompressChannel::kDelay, 120);
  // Entry 0 means all channels, and any other entry n means channel n - 1. The base page also
  // takes pre-record and delay along with its record.
  base.CopyToChannel(1, 0);
  for (int32_t c : {0, 2, 3}) {
    EXPECT_EQ(Field(c, 0, StreamRecord::kGov), 77) << c;
    EXPECT_EQ(Get32(Compress(), CompressEntry(c) + CompressChannel::kPreRecord), 5) << c;
    EXPECT_EQ(Get32(Compress(), CompressEntry(c) + CompressChannel::kDelay), 120) << c;
  }
  // Channel 4 has an entry in the block, but the camera was opened with four channels, so the copy
  // must stop at channel 3.
  EXPECT_EQ(Field(4, 0, StreamRecord::kGov), 50);
  // The manual page copies its record only, to the one channel named; naming itself does nothing.
  Set32(Compress(), CompressEntry(1) + CompressChannel::kDelay, 200);
  // Entry 4 is channel 3; channel 2 keeps its 51.
  manual.CopyToChannel(1, 4);
  EXPECT_EQ(Field(3, 1, StreamRecord::kGov), 66);
  EXPECT_EQ(Field(2, 1, StreamRecord::kGov), 51);
  // Still the 120 from the base page's copy, not the 200 just set on the source channel.
  EXPECT_EQ(Get32(Compress(), CompressEntry(3) + CompressChannel::kDelay), 120);
  const std::vector<uint8_t> vecBefore = Compress();
  // Entry 2 is channel 1, the source itself, so the whole block must stay the same byte for byte.
  manual.CopyToChannel(1, 2);
  EXPECT_EQ(Compress(), vecBefore);
}

TEST_F(RecordPages, IFrameIntervalIsCheckedWhenTyped) {
  Open(112);
  CRecordPageModel model(eRecordPage::eBase, tabs);
  // The range is 1 to 200. SetGov returns a message key for anything else, text that is no number
  // included, and leaves the stored 50; nullptr means the value was stored.
  for (const char* pszText : {"0", "201", "", "abc", "-5"}) {
    EXPECT_STREQ(model.SetGov(0, pszText), "IDD_RECORD_BASE_PAGE_GOV_ERROR") << pszText;
    EXPECT_EQ(Field(0, 0, StreamRecord::kGov), 50) << pszText;
  }
  EXPECT_EQ(model.SetGov(0, "200"), nullptr);
  EXPECT_EQ(Field(0, 0, StreamRecord::kGov), 200);
  EXPECT_EQ(model.SetGov(0, "1"), nullptr);
  EXPECT_EQ(model.View(0).strGov, "1");
}

TEST_F(RecordPages, RowsByStorageAndRecordMode) {
  const struct {
    bool bStorage;
    int32_t nRecordMode;
    bool bPreDelay, bCopyType;
  } aCases[] = {{false, 0, false, false}, {false, 1, false, false}, {true, 1, false, true}, {true, 0, true, false}};
  for (const auto& stCase : aCases) {
    Set32(blocks[eBlock::eCustom], Custom::kRecordMode, stCase.nRecordMode);
    // The mirror still holds the previous case's blocks, so it is wiped before Open loads the new
    // record mode.
    mirror.Wipe();
    Open(112, 1, stCase.bStorage);
    const tagRecordView stView = CRecordPageModel(eRecordPage::eBase, tabs).View(0);
    EXPECT_EQ(stView.bStorageRows, stCase.bStorage);
    EXPECT_EQ(stView.bPreDelayRows, stCase.bPreDelay) << stCase.bStorage << stCase.nRecordMode;
    EXPECT_EQ(stView.bCopyTypeRow, stCase.bCopyType) << stCase.bStorage << stCase.nRecordMode;
    // The event page always shows both.
    const tagRecordView stEvent = CRecordPageModel(eRecordPage::eEvent, tabs).View(0);
    EXPECT_TRUE(stEvent.bPreDelayRows && stEvent.bCopyTypeRow);
  }
}

TEST_F(RecordPages, PreRecordAndDelay) {
  Open(112);
  CRecordPageModel model(eRecordPage::eEvent, tabs);
  // The fixture's delay of 30 is entry 1 and 10 is entry 0; other values, such as the 45 below,
  // show as entry 2 with its input box.
  EXPECT_EQ(model.View(0).nDelay, 1);
  model.SelectPreRecord(0, 2);
  // Entry 2 stores 10, so the pre-record list is translated and not stored by position.
  EXPECT_EQ(Get32(Compress(), CompressEntry(0) + CompressChannel::kPreRecord), 10);
  Set32(Compress(), CompressEntry(0) + CompressChannel::kDelay, 45);
  EXPECT_EQ(model.View(0).nDelay, 2);
  EXPECT_TRUE(model.View(0).bDelayInput);
  model.SelectDelay(0, 2);  // the user-defined entry keeps 45
  EXPECT_EQ(Get32(Compress(), CompressEntry(0) + CompressChannel::kDelay), 45);
  model.SelectDelay(0, 0);
  EXPECT_EQ(Get32(Compress(), CompressEntry(0) + CompressChannel::kDelay), 10);
}

TEST_F(RecordPages, DeviceRecordStreamByType) {
  const struct {
    int32_t nType, nStored, nShown;
    std::size_t nEntries;
  } aCases[] = {{122, 1, 1, 2}, {122, 2, 0, 2}, {112, 2, 1, 3}, {112, 1, 2, 3}, {112, 7, 0, 3}};
  for (const auto& stCase : aCases) {
    Set32(blocks[eBlock::eSchedule], Schedule::kStreamValid, 1);
    Set32(blocks[eBlock::eSchedule], Schedule::kStream, stCase.nStored);
    mirror.Wipe();
    Open(stCase.nType);
    CRecordPageModel model(eRecordPage::eBase, tabs);
    const tagRecordView stView = model.View(0);
    EXPECT_EQ(stView.vecRecordStreamKeys.size(), stCase.nEntries);
    EXPECT_EQ(stView.nRecordStream, stCase.nShown) << stCase.nType << " " << stCase.nStored;
    EXPECT_TRUE(stView.bRecordStreamEnabled);
  }
  CRecordPageModel model(eRecordPage::eBase, tabs);  // type 112
  model.SelectRecordStream(1);
  // Choosing has to reverse the mapping used for display, so entry 1 stores 2 and entry 2 stores
  // 1.
  EXPECT_EQ(Get32(mirror.Working(eBlock::eSchedule), Schedule::kStream), 2);
  model.SelectRecordStream(2);
  EXPECT_EQ(Get32(mirror.Working(eBlock::eSchedule), Schedule::kStream), 1);
  Set32(mirror.Working(eBlock::eSchedule), Schedule::kStreamValid, 0);
  // With the valid word at 0 the stream choice is disabled, whatever value is stored.
  EXPECT_FALSE(model.View(0).bRecordStreamEnabled);
}

TEST_F(RecordPages, RoiRowAndAreas) {
  Set32(blocks[eBlock::eRoi], 0, 0);
  Open(112);
  CRecordPageModel model(eRecordPage::eBase, tabs);
  EXPECT_FALSE(model.View(0).bRoiRow);
  // The first word of the block decides whether the row is shown; the mode decides separately
  // whether areas can be set.
  Set32(mirror.Working(eBlock::eRoi), 0, 1);
  EXPECT_TRUE(model.View(0).bRoiRow);
  EXPECT_FALSE(model.View(0).bRoiSetEnabled);
  model.SelectRoiMode(0, 3);
  EXPECT_TRUE(model.View(0).bRoiSetEnabled);
  std::vector<uint8_t> vecArea = model.RoiArea(0);
  ASSERT_EQ(vecArea.size(), 200u);
  // vecArea is a copy, so the changed byte reaches the block only through SetRoiArea. It must land
  // at offset 8 of channel 0's area and leave the mode at 3.
  vecArea[8] = 1;
  model.SetRoiArea(0, vecArea);
  EXPECT_EQ(mirror.Working(eBlock::eRoi)[Roi::kChannels + Roi::kArea + 8], 1);
  EXPECT_EQ(Get32(mirror.Working(eBlock::eRoi), Roi::kChannels + Roi::kMode), 3);
}

TEST_F(RecordPages, ResourceMaskRules) {
  auto& vecCustom = blocks[eBlock::eCustom];
  Set32(vecCustom, Custom::kResourceValid, 1);
  Set32(vecCustom, Custom::kResourceMode, 2);
  // 0x5 selects channels 0 and 2, and -1 has all bits set, so it selects every channel.
  Set32(vecCustom, Custom::kResourceMask, 0x5);
  Open(112);
  // Channel 0 reports D1 (0x8): every channel for the base page; the functions page takes the mask.
  EXPECT_EQ(ResourceMaskForBasePage(mirror), -1);
  EXPECT_EQ(ResourceMaskForFunctions(mirror), 0x5);
  Set32(Compress(), CompressEntry(0) + CompressChannel::kResolutionCap, 0x2);
  // With 0x2 channel 0 no longer reports D1, so the base page takes the stored mask as well.
  EXPECT_EQ(ResourceMaskForBasePage(mirror), 0x5);
  Set32(mirror.Working(eBlock::eCustom), Custom::kResourceMode, 0);
  EXPECT_EQ(ResourceMaskForBasePage(mirror), -1);
  // Mode 0 turns the restriction off for both functions, although the mask is still stored.
  EXPECT_EQ(ResourceMaskForFunctions(mirror), -1);
  // A channel outside the mask is shown and stored as CIF.
  ResourceDistributeChannelMask() = 0x1;
  Set32(mirror.Working(eBlock::eCustom), Custom::kResourceMode, 2);
  CRecordPageModel model(eRecordPage::eBase, tabs);
  // Bit 1 of the mask 0x1 is clear. Channel 1 still reports 0x804B, which includes D1, so the CIF
  // row can only come from the mask.
  model.SelectPreset(1, 1);
  EXPECT_EQ(model.View(1).stPreset.stResolution.strText, "CIF(352*288)");
  EXPECT_EQ(Field(1, 0, StreamRecord::kResolution), 0);
}

TEST_F(RecordPages, UserBitrateAndDelayDialogs) {
  Open(112);
  const struct {
    int32_t nKind;
    const char* pszText;
    const char* pszError;
  } aCases[] = {{0, "128", nullptr},   {1, "10240", nullptr}, {2, "127", "IDS_RECORD_PARAM_ERROR_03"},
                {0, "10241", "IDS_RECORD_PARAM_ERROR_03"}, {0, "", "IDS_RECORD_PARAM_ERROR_03"},
                {100, "5120", nullptr}, {100, "5121", "IDS_RECORD_PARAM_ERROR_02"}};
  for (const auto& stCase : aCases) {
    // Read before the call, so that a rejected text can be shown to leave the old value in place.
    const int32_t nBefore = UserBitrateOf(mirror, 0, stCase.nKind);
    const char* pszError = SetUserBitrate(mirror, 0, stCase.nKind, stCase.pszText);
    EXPECT_STREQ(pszError ? pszError : "", stCase.pszError ? stCase.pszError : "") << stCase.pszText;
    // std::stoi runs only for accepted texts; on the empty one it would throw.
    EXPECT_EQ(UserBitrateOf(mirror, 0, stCase.nKind),
              stCase.pszError ? nBefore : std::stoi(stCase.pszText)) << stCase.pszText;
  }
  // Kind 100 is kept in a record of its own, outside the per-channel ones.
  EXPECT_EQ(Get32(Compress(), Compress::kHdNet + StreamRecord::kBitrateH), 5120);
  // The delay must lie between 10 and 300. After three rejected texts the fixture's 30 is still
  // stored, and both ends of the range are accepted afterwards.
  for (const char* pszText : {"9", "301", ""}) EXPECT_STREQ(SetUserDelay(mirror, 0, pszText), "IDS_RECORD_PARAM_ERROR_01");
  EXPECT_EQ(Get32(Compress(), CompressEntry(0) + CompressChannel::kDelay), 30);
  EXPECT_EQ(SetUserDelay(mirror, 0, "300"), nullptr);
  EXPECT_EQ(SetUserDelay(mirror, 0, "10"), nullptr);
  EXPECT_EQ(Get32(Compress(), CompressEntry(0) + CompressChannel::kDelay), 10);
}

}  // namespace
}  // namespace CameraConfigTest
