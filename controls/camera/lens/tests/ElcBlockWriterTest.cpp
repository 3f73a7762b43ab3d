/*
 * Checks that a changed control value becomes one whole-block write to the camera, and that the
 * remembered snapshots follow what the camera accepted. The fixture tests script three blocks in
 * the fake unit, read them into the snapshots with Load, change values through WriteElcValue and
 * then inspect the recorded bytes. The snapshots outlive a single call, so a repeated setting is
 * judged against the last accepted value. A separate layout test compares the block structs with
 * the client library's own records.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "ClientConfigTypes.h"
#include "ElcTestSupport.h"

namespace {

using namespace CameraLens;
using CameraLensTest::ImageWord;
using CameraLensTest::MainWord;

class CElcBlockWriterTest : public CameraLensTest::CElcTest {
 protected:
  // Reads the camera's blocks into the snapshots as the page's load does.
  void Load() {
    auto pMain = std::make_unique<ElcMainBlock>();
    auto pImage = std::make_unique<ElcImageBlock>();
    ElcReplenishBlock stReplenish{};
    // 7 means that all three blocks arrived; the failed-read test below gets 6 when the main block
    // is missing. A failing ASSERT leaves only Load, so the calling test carries on.
    ASSERT_EQ(7, ReadElcBlocks(UnitConfigCalls(), *pMain, stReplenish, *pImage));
    // Drops the recorded reads, so that what a test inspects later comes from its own writes.
    m_fake.ClearCalls();
  }
};

TEST_F(CElcBlockWriterTest, OneChangeWritesOnlyItsBlock) {
  struct tagCase {
    const char* pszName;
    int32_t nControlId;
    int32_t nValue;
    uint32_t dwAssist;  // 0: nothing is sent
    uint32_t dwLength;
    std::size_t nOffset;  // where the value lands
  };
  // 1284 is the head of 4 bytes plus 16 channels of 80 bytes. The next 4 bytes are the temperature
  // entry's valid word, and the fan's words follow.
  const std::size_t kFanOpen = 1284 + 4 + 4 * kOpenThreshold;
  // The heater's words start 20 bytes, or five words, after the fan's.
  const std::size_t kHeaterSwitch = 1284 + 4 + 20 + 4 * kManualSwitch;
  // The rows that send differ from what CElcTest scripts, for example red gain 200 against 120.
  // The unchanged rows repeat a scripted value: shutter 6, wiper 2, denoise 2.
  const tagCase aCases[] = {
      {"back light on", 7113, 1, 1, 6468, MainWord(kBackLight)},
      {"red gain", 7264, 200, 1, 6468, MainWord(kRedGain)},
      {"fan opens at 50", 274, 50, 1, 6468, kFanOpen},
      {"heater switch off", 7150, 0, 1, 6468, kHeaterSwitch},
      {"wiper once", 279, 1, 2, 324, 4 + 4 * kScreenWiper},
      {"wdr mode 3", 229, 3, 5, 1348, ImageWord(kWdrMode)},
      {"defog level", 7285, 99, 5, 1348, ImageWord(kDefogLevel)},
      {"shutter unchanged", 7267, 6, 0, 0, 0},
      {"wiper unchanged", 279, 2, 0, 0, 0},
      {"denoise unchanged although the camera reported a step", 232, 2, 0, 0, 0},
      {"an id of no block", 7141, 1, 0, 0, 0},
  };
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(c.pszName);
    // The snapshots survive from one row to the next, so each row forgets them and reads the
    // blocks again before it writes.
    ForgetElcSnapshots();
    Load();
    const tagElcWriteResult stResult = WriteElcValue(c.nControlId, c.nValue, UnitConfigCalls());
    const auto vecSent = Sent();
    if (c.dwAssist == 0) {
      EXPECT_FALSE(stResult.bSent);
      EXPECT_TRUE(vecSent.empty());
      continue;
    }
    // ASSERT rather than EXPECT, because the lines below index the first sent block.
    ASSERT_EQ(1u, vecSent.size());
    EXPECT_TRUE(stResult.bSent);
    EXPECT_EQ(116u, vecSent[0].dwCommand);
    EXPECT_EQ(c.dwAssist, vecSent[0].dwAssist);
    EXPECT_EQ(c.dwLength, vecSent[0].dwLength);
    EXPECT_EQ(c.nValue, vecSent[0].Word(c.nOffset));
    EXPECT_EQ(1, vecSent[0].Word(0));  // head
    EXPECT_EQ(1, vecSent[0].Word(4));  // channel 0 present
  }
}

TEST_F(CElcBlockWriterTest, MainWritesClearTheOtherChannelsAndMarkTheTemperatureDevice) {
  // The camera reports channel 3 present; the page speaks for channel 0 only.
  m_pMain->anChannel[3][kMainValid] = 1;
  m_pMain->anChannel[3][kMainValidSettings] = 1;
  // The temperature entry and its fan start out marked as not valid, to show that writing a fan
  // threshold sets both marks itself.
  m_pMain->astTemperature[0].nValid = 0;
  m_pMain->astTemperature[0].anDevice[kFanDevice][kDeviceValid] = 0;
  ScriptBlocks();
  Load();
  WriteElcValue(275, 20, UnitConfigCalls());
  const auto vecSent = Sent();
  ASSERT_EQ(1u, vecSent.size());
  // Each channel takes 80 bytes, so channel 3's two valid words lie at 244 and 248. The camera
  // reported both as 1, and they must go out as 0.
  for (int32_t i = 1; i < kElcChannels; ++i) {
    EXPECT_EQ(0, vecSent[0].Word(4 + 80 * i)) << i;
    EXPECT_EQ(0, vecSent[0].Word(8 + 80 * i)) << i;
  }
  EXPECT_EQ(1, vecSent[0].Word(1284));      // the temperature entry
  EXPECT_EQ(1, vecSent[0].Word(1284 + 4));  // the fan
  EXPECT_EQ(20, vecSent[0].Word(1284 + 4 + 4 * kCloseThreshold));
}

// The same value sent twice gives two writes here, unlike a setting, which is skipped when it
// equals the snapshot.
TEST_F(CElcBlockWriterTest, CommandsGoOutEveryTime) {
  Load();
  WriteElcValue(7269, 1, UnitConfigCalls());
  WriteElcValue(7269, 1, UnitConfigCalls());
  WriteElcValue(7376, 1, UnitConfigCalls());
  WriteElcValue(7376, 1, UnitConfigCalls());
  WriteElcValue(7388, 3, UnitConfigCalls());
  const auto vecSent = Sent();
  ASSERT_EQ(5u, vecSent.size());
  EXPECT_EQ(1u, vecSent[0].dwAssist);
  EXPECT_EQ(1, vecSent[1].Word(MainWord(kNorthSet)));
  for (std::size_t i : {2u, 3u}) {
    EXPECT_EQ(5u, vecSent[i].dwAssist);
    EXPECT_EQ(1, vecSent[i].Word(ImageWord(kGainStep)));
    EXPECT_EQ(kNoStep, vecSent[i].Word(ImageWord(kBrightnessStep)));
    EXPECT_EQ(kNoStep, vecSent[i].Word(ImageWord(kExposureCompensation)));
  }
  // The gain step of the writes before does not ride along with the compensation step.
  EXPECT_EQ(3, vecSent[4].Word(ImageWord(kExposureCompensation)));
  EXPECT_EQ(kNoStep, vecSent[4].Word(ImageWord(kGainStep)));
}

// The scripted image block reports gain step 0. It must go out as kNoStep, so that changing a
// setting does not echo the reported step back.
TEST_F(CElcBlockWriterTest, ASettingGoesOutWithoutSteps) {
  Load();
  WriteElcValue(7413, 2, UnitConfigCalls());
  const auto vecSent = Sent();
  ASSERT_EQ(1u, vecSent.size());
  EXPECT_EQ(2, vecSent[0].Word(ImageWord(kWdrProbeLevel)));
  for (int32_t nStep : {kGainStep, kBrightnessStep, kExposureCompensation}) {
    EXPECT_EQ(kNoStep, vecSent[0].Word(ImageWord(nStep)));
  }
}

TEST_F(CElcBlockWriterTest, AFailedWriteKeepsTheSnapshotAndIsReported) {
  Load();
  // Makes the next KestoCIU_SetConfig call return 20. The call is still recorded, which is why the
  // count at the end is 2.
  m_fake.QueueResult("KestoCIU_SetConfig", 20);
  const tagElcWriteResult stFailed = WriteElcValue(7113, 1, UnitConfigCalls());
  // bSent tells that a write was attempted, not that it succeeded; nResult carries the outcome.
  EXPECT_TRUE(stFailed.bSent);
  EXPECT_EQ(20, stFailed.nResult);
  EXPECT_EQ(0, ElcSnapshots().stMain.anChannel[0][kBackLight]);
  // The camera did not take it: the same choice again is a change and goes out again.
  const tagElcWriteResult stRetry = WriteElcValue(7113, 1, UnitConfigCalls());
  EXPECT_TRUE(stRetry.bSent);
  EXPECT_EQ(0, stRetry.nResult);
  EXPECT_EQ(1, ElcSnapshots().stMain.anChannel[0][kBackLight]);
  EXPECT_FALSE(WriteElcValue(7113, 1, UnitConfigCalls()).bSent);
  EXPECT_EQ(2u, Sent().size());
}

TEST_F(CElcBlockWriterTest, AFailedReadLeavesTheSnapshot) {
  Load();
  // Brings back light 1 into the snapshot, so the last check can tell a kept snapshot from a
  // cleared one.
  WriteElcValue(7113, 1, UnitConfigCalls());
  m_fake.RemoveConfigBlock(115, 1);
  auto pMain = std::make_unique<ElcMainBlock>();
  // A marker that the failed read must leave in the caller's block.
  pMain->nHead = 77;
  auto pImage = std::make_unique<ElcImageBlock>();
  ElcReplenishBlock stReplenish{};
  EXPECT_EQ(6, ReadElcBlocks(UnitConfigCalls(), *pMain, stReplenish, *pImage));
  EXPECT_EQ(77, pMain->nHead);
  EXPECT_EQ(1, ElcSnapshots().stMain.anChannel[0][kBackLight]);
}

// The client library's own records of 115/1 and 115/2: channel 0 of the main block and the whole
// supplementary block lie where the camera's do; the library's main block is longer (a focus mode
// per channel), so its channels 1 to 15 and the temperature entries lie elsewhere.
TEST(ElcLayoutTest, TheCameraLayoutsAgainstTheClientLibrarysRecords) {
  EXPECT_EQ(offsetof(PtzElcStruct, PtzElcCh[0].Valid), offsetof(ElcMainBlock, anChannel[0][kMainValid]));
  EXPECT_EQ(offsetof(PtzElcStruct, PtzElcCh[0].PtzElcSony.Valid), offsetof(ElcMainBlock, anChannel[0][kMainValidSettings]));
  EXPECT_EQ(offsetof(PtzElcStruct, PtzElcCh[0].PtzElcSony.DigitZoom), offsetof(ElcMainBlock, anChannel[0][kDigitZoom]));
  EXPECT_EQ(offsetof(PtzElcStruct, PtzElcCh[0].PtzElcSony.NorthSet), offsetof(ElcMainBlock, anChannel[0][kNorthSet]));
  EXPECT_NE(offsetof(PtzElcStruct, PtzElcTemperature), offsetof(ElcMainBlock, astTemperature));
  // One extra word for each of 16 channels makes the library's record 64 bytes longer.
  EXPECT_EQ(sizeof(PtzElcStruct), sizeof(ElcMainBlock) + 16 * sizeof(int32_t));
  EXPECT_EQ(sizeof(PtzReplenishStruct), sizeof(ElcReplenishBlock));
  EXPECT_EQ(offsetof(PtzReplenishStruct, Content1[0].ScreenWiper), offsetof(ElcReplenishBlock, anChannel[0][kScreenWiper]));
  // The last channel is compared too, because equal sizes alone would not show that the fields of
  // later channels line up.
  EXPECT_EQ(offsetof(PtzReplenishStruct, Content1[15].Demist), offsetof(ElcReplenishBlock, anChannel[15][kDemist]));
}

}  // namespace
