// The record pages' model: the preset displays, the entry mappings, what each user action stores,
// the copies, the user-defined dialogs' bounds, and that showing a channel leaves copy A alone.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "RecordStream.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;
using NvrConfig::CRecordStreamModel;
using NvrConfig::eRecordPage;
using NvrConfig::tagRecordView;
using NvrConfig::tagText;

// Tests the model behind the record pages without any widget. LoadDevice puts a scripted device
// into the singleton CConfigStore, whose compression block has a working copy and a snapshot taken
// at the load. A CRecordStreamModel for one page then reads that store through View, which must
// not write, and changes the working copy through its Select and Copy calls. Tests compare the
// working copy with expected values or with the snapshot, and some go on to save and inspect the
// commands sent. The model reads the store at each call, so tests may also edit the store between
// calls.
constexpr const char* kBase = "IDS_RECORD_BASE_PAGE_";

std::string Key(const char* pszRest) { return std::string(kBase) + pszRest; }

// Working and Record return references into the live working copy, so tests use them to prepare
// values as well as to check them.
class RecordStreamTest : public ConfigFixture {
 protected:
  // A device with nChannels channels, each able to record stCaps's capability word.
  void LoadDevice(int32_t nChannels, uint32_t dwCaps, const std::function<void(tagDeviceBlocks&)>& fnEdit = {}) {
    tagDeviceBlocks stBlocks(nChannels);
    for (CompressChannelStruct& stChannel : stBlocks.stCompress.CompressChannel)
      stChannel.CompressCapability.ResolutionCap[0] = dwCaps;
    // Cleared before fnEdit runs, so a test that wants the codec-resource setting can put it in
    // force in its edit.
    stBlocks.stCustom.VdResMode.Valid = 0;
    if (fnEdit) fnEdit(stBlocks);
    // A fatal assertion in a helper leaves the helper alone; the calling test runs on after a
    // failed load.
    ASSERT_EQ(0, Load(stBlocks));
  }
  static CompressCfgStruct& Working() { return CConfigStore::Instance().m_stCompress.stWorking; }
  // k is the record type and equals the value of eRecordPage: 0 base, 1 manual, 2 event.
  static CompressInfoStruct& Record(int32_t nChannel, int32_t k) { return Working().CompressChannel[nChannel].RecordPara[k]; }
  // True while no action has changed the compression block since the load; this is how the tests
  // prove that showing a channel has no side effect.
  static bool Unchanged() {
    const auto& stCopies = CConfigStore::Instance().m_stCompress;
    return NvrConfig::SamePart(stCopies.stWorking, stCopies.stSnapshot);
  }
};

// One preset on one page: what the device can do, the texts View must show before the choice, and
// the values SelectQuality must store after it.
struct tagPresetCase {
  const char* pszName;
  eRecordPage ePage;
  uint32_t dwCaps;
  int32_t nMode;  // the codec-resource setting; 0 = not in force
  uint32_t dwChannelMask;
  int32_t nQuality;
  std::string strResolution, strType, strLimit;
  int32_t nStoredResolution, nStoredBitrate, nStoredType;
};

TEST_F(RecordStreamTest, PresetDisplaysFollowTheCapabilityAndStoreTheirTableValues) {
  // Shown texts and stored values are listed apart because one does not follow from the other:
  // WLSX_03 goes with 1024 in one row and 3072 in another. The page matters too, as codec preset 2
  // stores 1024 on the base page and 2048 on the event page.
  const std::vector<tagPresetCase> vecCases = {
      {"QSXGA preset 0", eRecordPage::eBase, 0x10000 | 0x400, 0, 0, 0, "QSXGA(2560*1920)", Key("WLLX_02"), Key("WLSX_06"), 16, 1024, 1},
      {"QSXGA preset 1", eRecordPage::eBase, 0x10000 | 0x400, 0, 0, 1, "QuadVGA(1280*960)", Key("WLLX_02"), Key("WLSX_04"), 11, 4096, 1},
      {"QSXGA preset 2", eRecordPage::eManual, 0x10000 | 0x400, 0, 0, 2, "XVGA(1024*768)", Key("WLLX_02"), Key("WLSX_02"), 9, 2048, 1},
      {"CIF preset 0", eRecordPage::eEvent, 0x2, 0, 0, 0, "CIF(352*288)", Key("WLLX_02"), Key("WLSX_03"), 0, 1024, 1},
      {"CIF preset 1", eRecordPage::eBase, 0x2, 0, 0, 1, "CIF(352*288)", Key("WLLX_02"), Key("WLSX_10"), 0, 768, 1},
      {"CIF preset 2", eRecordPage::eBase, 0x2, 0, 0, 2, "CIF(352*288)", Key("WLLX_02"), Key("WLSX_11"), 0, 512, 1},
      {"D1 preset 2", eRecordPage::eBase, 0x8 | 0x2, 0, 0, 2, "CIF(352*288)", Key("WLLX_02"), Key("WLSX_10"), 0, 768, 1},
      // No capability bit: the displays show the stored record (VGA, 2048 kbit/s), which keeps
      // its values.
      {"no capability", eRecordPage::eBase, 0, 0, 0, 1, "VGA(640*480)", Key("WLLX_02"), "IDS_KBITS", 7, 2048, 1},
      {"codec preset 0", eRecordPage::eBase, 0x8, 1, 0xF, 0, "D1(704*576)", Key("WLLX_01"), Key("WZ_01"), 1, 2048, 0},
      {"codec preset 1", eRecordPage::eManual, 0x8, 1, 0xF, 1, "D1(704*576)", Key("WLLX_02"), Key("WLSX_04"), 1, 4096, 1},
      {"codec preset 1 2CIF", eRecordPage::eManual, 0x4, 1, 0xF, 1, "2CIF(704*576)", Key("WLLX_02"), Key("WLSX_03"), 2, 3072, 1},
      {"codec preset 2", eRecordPage::eBase, 0x2, 1, 0xF, 2, Key("FBL_01"), Key("WLLX_02"), Key("WLSX_01"), 0, 1024, 1},
      {"codec preset 2 event", eRecordPage::eEvent, 0x2, 1, 0xF, 2, Key("FBL_01"), Key("WLLX_02"), Key("WLSX_02"), 0, 2048, 1},
      {"codec SD1 preset 0", eRecordPage::eEvent, 0x8000, 1, 0xF, 0, "SD1(960*576)", Key("WLLX_01"), Key("WZ_01"), 15, 2048, 0},
  };
  for (const tagPresetCase& stCase : vecCases) {
    SCOPED_TRACE(stCase.pszName);
    // Loading anew for each row keeps the values stored by the previous row out of this one.
    LoadDevice(4, stCase.dwCaps, [&](tagDeviceBlocks& stBlocks) {
      // Valid stays 1 even in the rows with mode 0, so those rows also check that mode 0 alone
      // takes the setting out of force.
      stBlocks.stCustom.VdResMode = {1, stCase.nMode, stCase.dwChannelMask};
      for (CompressChannelStruct& stChannel : stBlocks.stCompress.CompressChannel) {
        stChannel.RecordPara[static_cast<int>(stCase.ePage)].PicQuality = stCase.nQuality;
        // 7 is a resolution that no preset in the table writes, so a preset that forgot to store
        // its own would be noticed; the row without capability must keep it.
        stChannel.RecordPara[static_cast<int>(stCase.ePage)].Resolution = 7;
      }
    });
    CRecordStreamModel model(stCase.ePage, CConfigStore::Instance());
    const tagRecordView stView = model.View(1);
    // Presets show read-only fields, not combos.
    EXPECT_TRUE(stView.bResolutionDisplay && stView.bLimitDisplay && !stView.bLimitCombo);
    EXPECT_EQ(stView.stResolutionDisplay.strKey, stCase.strResolution);
    EXPECT_EQ(stView.stTypeDisplay.strKey, stCase.strType);
    EXPECT_EQ(stView.stLimitDisplay.strKey, stCase.strLimit);
    EXPECT_EQ(stView.stFrameRateDisplay.strKey, Key("ZL_01"));
    // Checked before the selection: View by itself must not store the preset it displays.
    EXPECT_TRUE(Unchanged());

    // Chooses the quality the record already has; the preset's values must be stored all the same.
    model.SelectQuality(1, stCase.nQuality);
    const CompressInfoStruct& stRecord = Record(1, static_cast<int>(stCase.ePage));
    EXPECT_EQ(stRecord.Resolution, stCase.nStoredResolution);
    EXPECT_EQ(stRecord.VideoBitrateH, stCase.nStoredBitrate);
    EXPECT_EQ(stRecord.BitrateType, stCase.nStoredType);
    // 255 is the value of frame-rate entry 0; each row stores it, with Quotiety 0.
    EXPECT_EQ(stRecord.VideoFrameRate, 255);
    EXPECT_EQ(stRecord.Quotiety, 0);
    // The other channels and record types are as loaded.
    const auto& stSnapshot = CConfigStore::Instance().m_stCompress.stSnapshot;
    // Record types that were not on the page must match the snapshot.
    for (int k = 0; k < 3; ++k) {
      if (k != static_cast<int>(stCase.ePage)) {
        EXPECT_TRUE(NvrConfig::SamePart(Record(1, k), stSnapshot.CompressChannel[1].RecordPara[k]));
      }
    }
    EXPECT_TRUE(NvrConfig::SamePart(Working().CompressChannel[2], stSnapshot.CompressChannel[2]));
  }
}

TEST_F(RecordStreamTest, ShowingEveryChannelOnEveryPageChangesNothingAndSavesNothing) {
  // Stored values no display reproduces: a preset 0 with 3000 kbit/s and resolution 14, frame
  // rate 25, pre-record 7, a user-defined record with an unknown resolution.
  LoadDevice(4, 0x10000 | 0x4000 | 0x2, [](tagDeviceBlocks& stBlocks) {
    for (CompressChannelStruct& stChannel : stBlocks.stCompress.CompressChannel) {
      // 7 seconds has no entry of its own and is shown as entry 0; writing that back would lose
      // it.
      stChannel.PreRecordTime = 7;
      stChannel.RecordPara[0] = {1, 25, 3000, 0, 2, 14, 1, 0, 1};
      stChannel.RecordPara[1] = {1, 25, 3000, 0, 9, 4, 0, 3, 5};
      // 9216 is a multiple of 1024 but above the listed 8192, and resolution 99 has no text.
      stChannel.RecordPara[2] = {1, 6, 9216, 0, 1, 99, 0, 2, 0};
    }
  });
  for (eRecordPage ePage : {eRecordPage::eBase, eRecordPage::eManual, eRecordPage::eEvent}) {
    CRecordStreamModel model(ePage, CConfigStore::Instance());
    // The view is thrown away, since the call is made for any side effect it might have.
    for (int32_t c = 0; c < 4; ++c) model.View(c);
  }
  EXPECT_TRUE(Unchanged());
  fake.ClearCalls();
  // With both copies equal the save must succeed without sending a set command.
  ASSERT_TRUE(Save({}));
  EXPECT_TRUE(SetCommands().empty());
}

TEST_F(RecordStreamTest, SaveSendsOnlyTheChangedStreamRecord) {
  LoadDevice(4, 0x8 | 0x2);
  CRecordStreamModel model(eRecordPage::eManual, CConfigStore::Instance());
  model.SelectQuality(2, 3);
  // The type has to be chosen before the limit: with type 1 the limit entry is a bit rate, with
  // type 0 it goes to Quotiety instead.
  model.SelectBitrateType(2, 1);
  // Entry 5 stands for (5 + 1) * 1024 = 6144 kbit/s.
  model.SelectLimit(2, 5);
  ASSERT_TRUE(Save({}));
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{108});
  const CompressCfgStruct stSent = SentBlock<CompressCfgStruct>(108);
  for (int32_t c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    // Valid is rebuilt for sending: the edited channel alone carries 1, although the loaded
    // records had their own flags.
    EXPECT_EQ(stSent.CompressChannel[c].Valid, c == 2 ? 1u : 0u);
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(stSent.CompressChannel[2].RecordPara[k].Valid, k == 1 ? 1u : 0u) << k;
  }
  EXPECT_EQ(stSent.CompressChannel[2].RecordPara[1].VideoBitrateH, 6144);
  EXPECT_EQ(stSent.CompressChannel[2].RecordPara[1].PicQuality, 3);
  // None of the actions above touches the capability, so it is not marked for the device.
  EXPECT_EQ(stSent.CompressChannel[2].CompressCapability.Valid, 0u);
}

// These mappings are free functions without a device or store, hence a plain TEST without the
// fixture.
TEST(RecordStreamTables, EntryMappings) {
  struct tagCase {
    int32_t nValue, nEntry;
  };
  // A listed rate gives value / 1024 - 1, so 8192 is entry 7. Zero, negative, too large and uneven
  // values all give 8, the user-defined entry, never a negative index.
  for (const tagCase& stCase : std::vector<tagCase>{{8192, 7}, {1024, 0}, {9216, 8}, {0, 8}, {3000, 8}, {-1024, 8}})
    EXPECT_EQ(NvrConfig::BitrateLimitToEntry(stCase.nValue), stCase.nEntry) << stCase.nValue;
  // 255 is entry 0. A rate without an entry gives -1, which leaves the caller to tell it from a
  // real choice; the view shows it as entry 0.
  for (const tagCase& stCase : std::vector<tagCase>{{255, 0}, {1, 1}, {3, 3}, {6, 4}, {8, 5}, {10, 6}, {15, 7}, {20, 8}, {25, -1}, {0, -1}})
    EXPECT_EQ(NvrConfig::FrameRateToEntry(stCase.nValue), stCase.nEntry) << stCase.nValue;
  // An unlisted pre-record time falls back to entry 0.
  for (const tagCase& stCase : std::vector<tagCase>{{5, 1}, {10, 2}, {0, 0}, {7, 0}})
    EXPECT_EQ(NvrConfig::PreRecordToEntry(stCase.nValue), stCase.nEntry) << stCase.nValue;
  // An unlisted delay falls to entry 2, the user-defined one, unlike the pre-record time.
  for (const tagCase& stCase : std::vector<tagCase>{{10, 0}, {30, 1}, {45, 2}, {0, 2}})
    EXPECT_EQ(NvrConfig::DelayToEntry(stCase.nValue), stCase.nEntry) << stCase.nValue;
  // For the user-defined entry the second argument supplies the seconds, held to the maximum: 45
  // stays 45 and 400 becomes 300. No selection (-1) ignores it and gives 10.
  EXPECT_EQ(NvrConfig::EntryToDelay(2, 45), 45);
  EXPECT_EQ(NvrConfig::EntryToDelay(2, 400), 300);
  EXPECT_EQ(NvrConfig::EntryToDelay(-1, 45), 10);
  EXPECT_EQ(NvrConfig::EntryToFrameRate(-1), 255);
  // The number of frame rates offered depends on the board type together with the resolution text:
  // D1 gives 5 on type 154 but 7 on type 153. Pairs outside the rule give -1.
  EXPECT_EQ(NvrConfig::FrameRateEntryLimit(154, "D1(704*576)"), 5);
  EXPECT_EQ(NvrConfig::FrameRateEntryLimit(156, "2CIF(704*576)"), 7);
  EXPECT_EQ(NvrConfig::FrameRateEntryLimit(153, "D1(704*576)"), 7);
  EXPECT_EQ(NvrConfig::FrameRateEntryLimit(155, "CIF(352*288)"), 9);
  EXPECT_EQ(NvrConfig::FrameRateEntryLimit(153, "HD720(1280*720)"), -1);
  EXPECT_EQ(NvrConfig::FrameRateEntryLimit(3, "D1(704*576)"), -1);
  // The channel index counts from 0, the key from 1 with three digits.
  EXPECT_EQ(NvrConfig::ChannelKey(0), "IDS_ALARM_CHANNEL_001");
  EXPECT_EQ(NvrConfig::ChannelKey(9), "IDS_ALARM_CHANNEL_010");
  // Leading blanks are skipped, reading stops at the first character that is no digit, and text
  // without a number gives 0.
  EXPECT_EQ(NvrConfig::LeadingNumber("  512kbit"), 512);
  EXPECT_EQ(NvrConfig::LeadingNumber("abc"), 0);
  EXPECT_EQ(NvrConfig::LeadingNumber("-12"), -12);
  // Too many digits stop at a ceiling instead of overflowing. The ceiling lies beyond 32 bits, so
  // the result must not be narrowed before its range is checked.
  EXPECT_EQ(NvrConfig::LeadingNumber("99999999999999999999999"), 1'000'000'000'000);
}

TEST_F(RecordStreamTest, UserDefinedRecordShowsItsStoredValuesAndKeepsThem) {
  LoadDevice(4, 0x8 | 0x2 | 0x1, [](tagDeviceBlocks& stBlocks) {
    stBlocks.stInfo.BoardType = 154;
    // 15 fps, 3000 kbit/s, resolution 1 (D1), user-defined quality 3, bit-rate type 1.
    stBlocks.stCompress.CompressChannel[0].RecordPara[0] = {1, 15, 3000, 0, 2, 1, 0, 3, 1};
    // The same quality, but with 25 fps and resolution 99, which have no entries, and bit-rate
    // type 0.
    stBlocks.stCompress.CompressChannel[1].RecordPara[0] = {1, 25, 8192, 0, 2, 99, 0, 3, 0};
  });
  CRecordStreamModel model(eRecordPage::eBase, CConfigStore::Instance());
  tagRecordView stView = model.View(0);
  EXPECT_TRUE(stView.bResolutionCombo && stView.bLimitCombo && stView.bTypeCombo && stView.bFrameRateCombo);
  EXPECT_FALSE(stView.bLimitDisplay);
  // The list holds one text for each capability bit, from the lowest up: 0x1, 0x2, 0x8.
  EXPECT_EQ(stView.vecResolutions, (std::vector<tagText>{{"QCIF(176*144)"}, {"CIF(352*288)"}, {"D1(704*576)"}}));
  // The entry is a position in this list, not the stored number: D1 is stored as 1 and stands at
  // entry 2.
  EXPECT_EQ(stView.nResolution, 2);
  EXPECT_EQ(stView.nLimit, NvrConfig::kUserDefinedLimitEntry);
  EXPECT_TRUE(stView.bBitrateInput);
  // The label follows the bit-rate type: STATIC_01 for type 1 here, STATIC_02 for type 0 on
  // channel 1 below.
  EXPECT_EQ(stView.strLimitLabel, Key("STATIC_01"));
  // Eight rates from 1024 to 8192 and the user-defined entry.
  ASSERT_EQ(stView.vecLimits.size(), 9u);
  EXPECT_EQ(stView.vecLimits[7], (tagText{"IDS_KBITS", 8192}));
  // Type 154 with D1: five frame rates; the stored 15 fps has no entry there.
  EXPECT_EQ(stView.nFrameRateCount, 5);
  // 15 fps would be entry 7, past the five offered, so entry 0 is shown while the record keeps 15.
  EXPECT_EQ(stView.nFrameRate, 0);
  EXPECT_TRUE(Unchanged());

  // The user-defined entry carries no rate of its own; it keeps the stored one until the Input
  // dialog writes another.
  model.SelectLimit(0, NvrConfig::kUserDefinedLimitEntry);
  EXPECT_EQ(Record(0, 0).VideoBitrateH, 3000);
  model.SelectLimit(0, 2);
  EXPECT_EQ(Record(0, 0).VideoBitrateH, 3072);
  EXPECT_FALSE(model.View(0).bBitrateInput);
  model.SelectResolution(0, 1);
  // Entry 1 is CIF, whose stored number is 0.
  EXPECT_EQ(Record(0, 0).Resolution, 0);
  EXPECT_EQ(model.View(0).nFrameRateCount, 9);
  // Entry 7 is within reach because CIF has just widened the list from five to nine rates.
  model.SelectFrameRate(0, 7);
  EXPECT_EQ(Record(0, 0).VideoFrameRate, 15);

  // Channel 1: 25 fps and an unknown resolution show entry 0 and stay as stored.
  stView = model.View(1);
  EXPECT_EQ(stView.nFrameRate, 0);
  EXPECT_EQ(stView.nResolution, 0);
  EXPECT_EQ(stView.strLimitLabel, Key("STATIC_02"));
  // With type 0 the combo offers four levels instead of bit rates.
  EXPECT_EQ(stView.vecLimits.size(), 4u);
  EXPECT_EQ(Record(1, 0).VideoFrameRate, 25);
  EXPECT_EQ(Record(1, 0).Resolution, 99);
  // For type 0 the chosen entry is stored in Quotiety, and the bit rate stays for a later change
  // of type.
  model.SelectLimit(1, 3);
  EXPECT_EQ(Record(1, 0).Quotiety, 3);
  EXPECT_EQ(Record(1, 0).VideoBitrateH, 8192);
  model.SelectBitrateType(1, 1);
  // The kept 8192 shows again as entry 7 once the type is 1.
  EXPECT_EQ(model.View(1).nLimit, 7);
  // Choosing the user-defined entry again stores what its combos show.
  model.SelectQuality(1, 3);
  // The unknown 99 was shown as entry 0, QCIF, so 5 is stored for it. The frame rate is not
  // replaced in this way: 25 fps stays.
  EXPECT_EQ(Record(1, 0).Resolution, 5);
  EXPECT_EQ(Record(1, 0).VideoFrameRate, 25);
}

TEST_F(RecordStreamTest, UserDefinedRecordOfAChannelWithoutCapabilityOffersNoResolution) {
  LoadDevice(2, 0, [](tagDeviceBlocks& stBlocks) { stBlocks.stCompress.CompressChannel[0].RecordPara[2].Resolution = 14; });
  CRecordStreamModel model(eRecordPage::eEvent, CConfigStore::Instance());
  // No capability bit means an empty list, so there is nothing to select and the stored 14 is
  // replaced by 0.
  model.SelectQuality(0, 3);
  const tagRecordView stView = model.View(0);
  EXPECT_TRUE(stView.vecResolutions.empty());
  EXPECT_EQ(stView.nResolution, -1);
  EXPECT_EQ(Record(0, 2).Resolution, 0);
}

TEST_F(RecordStreamTest, StreamTypesFollowTheAudioInputs) {
  LoadDevice(4, 0x2, [](tagDeviceBlocks& stBlocks) {
    // With two audio inputs, channel indexes 0 and 1 are offered both stream types; indexes 2 and
    // 3 have one.
    stBlocks.stInfo.AudioInChannels = 2;
    // A stored type that this channel does not offer: the view shows entry 0 and must leave the 1
    // in place.
    stBlocks.stCompress.CompressChannel[3].RecordPara[1].StreamType = 1;
  });
  CRecordStreamModel model(eRecordPage::eManual, CConfigStore::Instance());
  EXPECT_EQ(model.View(0).vecStreamTypes.size(), 2u);
  EXPECT_EQ(model.View(1).vecStreamTypes.size(), 2u);
  EXPECT_EQ(model.View(2).vecStreamTypes.size(), 1u);
  EXPECT_TRUE(model.View(3).bStreamTypeEnabled);
  EXPECT_EQ(model.View(3).nStreamType, 0);
  EXPECT_EQ(Record(3, 1).StreamType, 1);
  model.SelectStreamType(3, 1);  // not offered there
  model.SelectStreamType(3, 0);
  EXPECT_EQ(Record(3, 1).StreamType, 0);
  model.SelectStreamType(1, 1);
  EXPECT_EQ(Record(1, 1).StreamType, 1);

  // Changed behind the model's back: the next View must already follow it. Without audio inputs
  // the combo is disabled but still holds one text.
  CConfigStore::Instance().DeviceInfo().stWorking.AudioInChannels = 0;
  EXPECT_FALSE(model.View(0).bStreamTypeEnabled);
  EXPECT_EQ(model.View(0).vecStreamTypes, std::vector<tagText>{{Key("MLLX_01")}});
}

TEST_F(RecordStreamTest, BasePageRowsByBindingAndTheAdvancedSwitch) {
  LoadDevice(4, 0x8, [](tagDeviceBlocks& stBlocks) { stBlocks.stCompress.CompressChannel[2].DelayRecordTime = 45; });
  CConfigStore& store = CConfigStore::Instance();
  // Set after the load, which fills the decoder channels.
  store.m_stDecoderChannels.astWorking[1].m_dwConnectState = 0xFFFFFFFF;
  CRecordStreamModel base(eRecordPage::eBase, store);
  EXPECT_TRUE(base.View(1).bUnbound);
  EXPECT_FALSE(base.View(0).bUnbound);
  // The same channel is not unbound for the event page, as that state belongs to the base page.
  EXPECT_FALSE(CRecordStreamModel(eRecordPage::eEvent, store).View(1).bUnbound);

  tagRecordView stView = base.View(0);
  EXPECT_TRUE(stView.bPreRecordRows && stView.bPreRecordEnabled);
  EXPECT_FALSE(stView.bCopyTypeEnabled);
  EXPECT_FALSE(stView.bCopyRows);
  // WorkMode 1 turns the pre-record control off and the copy-type control on; the same model sees
  // it at its next View.
  store.m_stCustom.stWorking.Record.WorkMode = 1;
  stView = base.View(0);
  EXPECT_FALSE(stView.bPreRecordEnabled);
  EXPECT_TRUE(stView.bCopyTypeEnabled);

  // A delay of 45 s is the user-defined entry; choosing 30 s stores it, the user-defined entry
  // keeps what is stored.
  stView = base.View(2);
  // Entry 2 with the input button, since 45 is neither 10 nor 30.
  EXPECT_EQ(stView.nDelay, 2);
  EXPECT_TRUE(stView.bDelayInput);
  base.SelectDelay(2, 2);
  EXPECT_EQ(Working().CompressChannel[2].DelayRecordTime, 45);
  base.SelectDelay(2, 1);
  EXPECT_EQ(Working().CompressChannel[2].DelayRecordTime, 30);
  EXPECT_FALSE(base.View(2).bDelayInput);
  base.SelectPreRecord(2, 2);
  // Pre-record entry 2 stands for 10 seconds.
  EXPECT_EQ(Working().CompressChannel[2].PreRecordTime, 10);
  // The manual page has no pre-record or delay.
  CRecordStreamModel manual(eRecordPage::eManual, store);
  EXPECT_FALSE(manual.View(2).bPreRecordRows);
  // Entry 0 would store 10 seconds; the 30 from before shows that the manual page ignores the
  // call.
  manual.SelectDelay(2, 0);
  EXPECT_EQ(Working().CompressChannel[2].DelayRecordTime, 30);
}

TEST_F(RecordStreamTest, ReducedModeOfTheBasePage) {
  LoadDevice(4, 0x400 | 0x2 | 0x1, [](tagDeviceBlocks& stBlocks) {
    // Mode 3 with bit 0 alone: channel index 0 has full resources and stays normal, while index 1
    // has a clear bit and gets the reduced mode.
    stBlocks.stCustom.VdResMode = {1, 3, 0x1};
    // 10 is the number stored for HD720, used to see whether the reduced presets touch it.
    stBlocks.stCompress.CompressChannel[1].RecordPara[0].Resolution = 10;
  });
  CConfigStore& store = CConfigStore::Instance();
  EXPECT_EQ(store.m_dwHighResolutionChannelMask, 0x1u);
  CRecordStreamModel base(eRecordPage::eBase, store);
  tagRecordView stView = base.View(1);
  EXPECT_TRUE(stView.bCopyRows);
  EXPECT_EQ(stView.stResolutionDisplay.strKey, "720P");
  EXPECT_EQ(stView.stLimitDisplay.strKey, Key("WLSX_ML_06"));
  // The mode is decided for each channel by its own bit, not for the whole device.
  EXPECT_FALSE(base.View(0).bCopyRows);
  // Preset 1 stores the reduced limit but leaves Resolution alone.
  base.SelectQuality(1, 1);
  EXPECT_EQ(Record(1, 0).VideoBitrateH, 5120);
  EXPECT_EQ(Record(1, 0).Resolution, 10);
  base.SelectQuality(1, 3);
  base.SelectBitrateType(1, 1);
  stView = base.View(1);
  // Eight reduced limit texts, then the usual user-defined text as entry 8.
  ASSERT_EQ(stView.vecLimits.size(), 9u);
  EXPECT_EQ(stView.vecLimits[0].strKey, Key("WLSX_ML_01"));
  EXPECT_EQ(stView.vecLimits[8].strKey, Key("WLSX_09"));
  // The resolution combo stays hidden even for user-defined quality, although its list is filled.
  EXPECT_FALSE(stView.bResolutionCombo);
  // The reduced list has its own short texts and leaves out QCIF, although capability bit 0x1 is
  // set.
  EXPECT_EQ(stView.vecResolutions, (std::vector<tagText>{{"CIF"}, {"720P"}}));
  // 10 has no text in the reduced list.
  EXPECT_EQ(stView.nResolution, 0);
  base.SelectResolution(1, 1);
  EXPECT_EQ(Record(1, 0).Resolution, 10);
  // The other pages have no reduced mode.
  EXPECT_FALSE(CRecordStreamModel(eRecordPage::eEvent, store).View(1).bCopyRows);
}

TEST_F(RecordStreamTest, MaskIsSetByTheLoad) {
  // Mode and capability both count: mode 3 with capability word 0x8 gives all ones here, while the
  // third load, with 0x2, takes the mask from the setting. All ones restricts no channel.
  LoadDevice(2, 0x8, [](tagDeviceBlocks& stBlocks) { stBlocks.stCustom.VdResMode = {1, 3, 0x1}; });
  EXPECT_EQ(CConfigStore::Instance().m_dwHighResolutionChannelMask, 0xFFFFFFFFu);
  // Mode 0 is not in force, so the mask 0x1 of the setting is ignored.
  LoadDevice(2, 0x2, [](tagDeviceBlocks& stBlocks) { stBlocks.stCustom.VdResMode = {1, 0, 0x1}; });
  EXPECT_EQ(CConfigStore::Instance().m_dwHighResolutionChannelMask, 0xFFFFFFFFu);
  LoadDevice(2, 0x2, [](tagDeviceBlocks& stBlocks) { stBlocks.stCustom.VdResMode = {1, 3, 0x0F}; });
  EXPECT_EQ(CConfigStore::Instance().m_dwHighResolutionChannelMask, 0x0Fu);
  // A clear bit shows CIF in the codec-resource presets.
  CConfigStore::Instance().m_stCompress.stWorking.CompressChannel[0].CompressCapability.ResolutionCap[0] = 0x8;
  // Written after the load, which would set the mask itself. Channel index 0 can do D1, yet its
  // clear bit brings the display down to CIF.
  CConfigStore::Instance().m_dwHighResolutionChannelMask = 0;
  EXPECT_EQ(CRecordStreamModel(eRecordPage::eEvent, CConfigStore::Instance()).View(0).stResolutionDisplay.strKey,
            "CIF(352*288)");
}

TEST_F(RecordStreamTest, EventPageLimitLabels) {
  LoadDevice(2, 0x8);
  CRecordStreamModel event(eRecordPage::eEvent, CConfigStore::Instance());
  CRecordStreamModel base(eRecordPage::eBase, CConfigStore::Instance());
  // On the event page the label changes with the preset: STATIC_01 for the first, STATIC_02 for
  // the other two. The base page keeps STATIC_01 for all three.
  for (int32_t q = 0; q < 3; ++q) {
    event.SelectQuality(0, q);
    base.SelectQuality(0, q);
    EXPECT_EQ(event.View(0).strLimitLabel, Key(q == 0 ? "STATIC_01" : "STATIC_02")) << q;
    EXPECT_EQ(base.View(0).strLimitLabel, Key("STATIC_01")) << q;
  }
}

TEST_F(RecordStreamTest, CopiesToRecordTypesAndChannels) {
  LoadDevice(4, 0x8, [](tagDeviceBlocks& stBlocks) {
    // The source of the channel copy differs from the defaults in frame rate, bit rate and
    // quality, so a field left behind would show.
    stBlocks.stCompress.CompressChannel[1].RecordPara[0] = {1, 10, 5000, 0, 1, 1, 0, 3, 1};
    stBlocks.stCompress.CompressChannel[1].DelayRecordTime = 45;
    stBlocks.stCompress.CompressChannel[2].RecordPara[0] = {1, 6, 4096, 0, 2, 1, 1, 3, 1};
    stBlocks.stCompress.CompressChannel[2].PreRecordTime = 5;
  });
  CRecordStreamModel base(eRecordPage::eBase, CConfigStore::Instance());
  // Target entry 2 on the base page means both other record types.
  base.CopyToRecordType(2, 2);
  EXPECT_TRUE(NvrConfig::SamePart(Record(2, 1), Record(2, 0)));
  EXPECT_TRUE(NvrConfig::SamePart(Record(2, 2), Record(2, 0)));
  // Pre-record and delay belong to the channel, not to a record type, so this copy leaves them as
  // they were.
  EXPECT_EQ(Working().CompressChannel[2].PreRecordTime, 5);
  EXPECT_EQ(Working().CompressChannel[2].DelayRecordTime, 30);
  EXPECT_FALSE(NvrConfig::SamePart(Record(3, 1), Record(2, 0)));
  base.CopyToRecordType(2, 7);

  // The shown pre-record (entry 1, 5 s) and the user-defined delay (45 s) of channel 2 (1-based).
  base.CopyToChannel(1, 0, 1, 2);
  // Target entry 0 meant all channels. Each target gets the record plus the two times given as
  // entries: 5 seconds and the source's own 45.
  for (int32_t c : {0, 2, 3}) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(NvrConfig::SamePart(Record(c, 0), Record(1, 0)));
    EXPECT_EQ(Working().CompressChannel[c].PreRecordTime, 5);
    EXPECT_EQ(Working().CompressChannel[c].DelayRecordTime, 45);
  }
  // The block has room for 16 channels but the device has four; those beyond it must stay as
  // loaded.
  for (int32_t c = 4; c < 16; ++c) EXPECT_TRUE(NvrConfig::SamePart(Working().CompressChannel[c], CConfigStore::Instance().m_stCompress.stSnapshot.CompressChannel[c]));
  // The pre-record of the targets came from the entry passed in, and the source's own stored value
  // is not updated by the copy.
  EXPECT_EQ(Working().CompressChannel[1].PreRecordTime, 0);

  // One channel by its entry; the current channel itself is no target.
  CRecordStreamModel event(eRecordPage::eEvent, CConfigStore::Instance());
  // A value no other record holds, so where it turns up shows exactly which channel was written.
  Record(0, 2).VideoBitrateH = 777;
  // Target entries above 0 count channels from 1: entry 4 is channel index 3. Delay entry 0 gives
  // it 10 seconds.
  event.CopyToChannel(0, 4, 0, 0);
  EXPECT_EQ(Record(3, 2).VideoBitrateH, 777);
  EXPECT_EQ(Working().CompressChannel[3].DelayRecordTime, 10);
  EXPECT_NE(Record(2, 2).VideoBitrateH, 777);
  // Entry 1 is the source itself and entry 5 lies past the four channels. Either one, if carried
  // out on channel index 0, would turn its 45 seconds into 10.
  event.CopyToChannel(0, 1, 0, 0);
  event.CopyToChannel(0, 5, 0, 0);
  EXPECT_EQ(Working().CompressChannel[0].DelayRecordTime, 45);
}

TEST_F(RecordStreamTest, UserDefinedDialogsBounds) {
  LoadDevice(2, 0x8);
  CConfigStore& store = CConfigStore::Instance();
  struct tagCase {
    const char* pszText;
    bool bAccepted;
  };
  for (const tagCase& stCase : std::vector<tagCase>{{"128", true}, {"10240", true}, {"127", false}, {"10241", false},
                                                    {"512abc", true}, {"abc", false}, {"", false}}) {
    SCOPED_TRACE(stCase.pszText);
    // Set back for each text, so a refused input can be told from the value an earlier one left
    // behind.
    Record(1, 1).VideoBitrateH = 2000;
    // Returns null when the value was stored, otherwise the key of the error text. "abc" and the
    // empty text read as 0 and so fail the lower bound of 128.
    const char* pszError = CRecordStreamModel::SetUserBitrate(store, 1, 1, stCase.pszText);
    EXPECT_EQ(pszError == nullptr, stCase.bAccepted);
    if (!stCase.bAccepted) {
      EXPECT_STREQ(pszError, "IDS_RECORD_PARAM_ERROR_02");
    }
    EXPECT_EQ(Record(1, 1).VideoBitrateH, stCase.bAccepted ? NvrConfig::LeadingNumber(stCase.pszText) : 2000);
    // The bit rate belongs to one record type, so the other two keep their loaded 2048.
    EXPECT_EQ(Record(1, 0).VideoBitrateH, 2048);
    EXPECT_EQ(Record(1, 2).VideoBitrateH, 2048);
  }
  for (const tagCase& stCase : std::vector<tagCase>{{"10", true}, {"300", true}, {"9", false}, {"301", false}}) {
    SCOPED_TRACE(stCase.pszText);
    Working().CompressChannel[0].DelayRecordTime = 30;
    // Takes no record type because the channel has a single delay. The bounds 10 and 300 are both
    // included.
    const char* pszError = CRecordStreamModel::SetUserDelay(store, 0, stCase.pszText);
    EXPECT_EQ(pszError == nullptr, stCase.bAccepted);
    if (!stCase.bAccepted) {
      EXPECT_STREQ(pszError, "IDS_RECORD_PARAM_ERROR_01");
    }
    EXPECT_EQ(Working().CompressChannel[0].DelayRecordTime, stCase.bAccepted ? std::stoi(stCase.pszText) : 30);
  }
}

}  // namespace
}  // namespace NvrConfigTest
