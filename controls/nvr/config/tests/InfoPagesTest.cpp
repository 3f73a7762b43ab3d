#include <gtest/gtest.h>

#include "ActiveDeviceContext.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "InfoPages.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;

TEST(InfoPagesTest, StoragePerHourTruncates) {
  const std::pair<int32_t, int32_t> kCases[] = {{0, 0}, {1, 0}, {2048, 900}, {8192, 3600}, {-8192, -3600},
                                                // Near the 32-bit limit the product does not overflow.
                                                {2000000000, 878906250}};
  for (const auto& [nKbps, nMb] : kCases) EXPECT_EQ(NvrConfig::StoragePerHour(nKbps), nMb) << nKbps;
}

class InfoPagesFixture : public ConfigFixture {};

TEST_F(InfoPagesFixture, DeviceInformationTexts) {
  tagDeviceBlocks stBlocks(4);
  std::strcpy(stBlocks.stInfo.TypeName, "NVR-3016");
  std::strcpy(stBlocks.stInfo.SoftwareVersion, "2.1.7-build5");
  // A version text filled to its last byte is read up to the field's end only.
  std::memset(stBlocks.stInfo.DspVersion, 'D', sizeof stBlocks.stInfo.DspVersion);
  stBlocks.stInfo.SerialNum = 255;
  stBlocks.stInfo.AudioInChannels = 2;
  stBlocks.stInfo.SpotOutChannles = 1;
  stBlocks.stInfo.VoiceInChannels = 0;
  stBlocks.stDevice.DvrAlias_1.Name[0] = u'设';
  stBlocks.stDevice.DvrAlias_1.Name[1] = u'备';
  ASSERT_EQ(Load(stBlocks), 0);
  NvrConfig::tagDeviceInfoTexts stTexts = NvrConfig::DeviceInfoTexts();
  EXPECT_EQ(stTexts.strName, "设备");
  EXPECT_EQ(stTexts.strModel, "NVR-3016");
  EXPECT_EQ(stTexts.strSerial, "0xFF");
  EXPECT_EQ(stTexts.strSoftware, "2.1.7-build5");
  EXPECT_EQ(stTexts.strDsp, std::string(32, 'D'));
  EXPECT_EQ(stTexts.astrCounts, (std::array<std::string, 6>{"4", "2", "0", "0", "0", "1"}));
  EXPECT_STREQ(stTexts.pszVoiceKey, "IDS_INFO_BASE_VOICESUPPORT_02");
  CConfigStore::Instance().DeviceInfo().stWorking.VoiceInChannels = 3;
  EXPECT_STREQ(NvrConfig::DeviceInfoTexts().pszVoiceKey, "IDS_INFO_BASE_VOICESUPPORT_01");
}

TEST_F(InfoPagesFixture, StatusRowsPerChannelAtMostSixteen) {
  tagDeviceBlocks stBlocks(4);
  stBlocks.stState.ChannelState[1].VideoBitrate = 2048;
  stBlocks.stState.ChannelState[1].ChildVideoBitrate = 1;
  ASSERT_EQ(Load(stBlocks), 0);
  std::vector<NvrConfig::StatusRow> vecRows = NvrConfig::StatusRows();
  ASSERT_EQ(vecRows.size(), 4u);
  EXPECT_EQ(vecRows[1], (NvrConfig::StatusRow{2, 2048, 900, 1, 0}));
  NvrCommon::ActiveDeviceContext().wChannelCount = 40;
  EXPECT_EQ(NvrConfig::StatusRows().size(), 16u);
}

TEST_F(InfoPagesFixture, RefreshAsksOnlyWhenShownAndGoesOnThroughFailures) {
  tagDeviceBlocks stBlocks(4);
  ASSERT_EQ(Load(stBlocks), 0);
  NvrConfig::CStatusRefresh refresh;
  // Hidden or disabled: no request.
  EXPECT_FALSE(refresh.Tick(fake, kUser, false));
  EXPECT_TRUE(fake.CallsOf("KestoCIU_GetConfig").empty());

  DeviceStateStruct stNow = stBlocks.stState;
  stNow.ChannelState[0].VideoBitrate = 4096;
  fake.SetConfigBlock(129, NvrConfig::kWholeBlock, stNow);
  EXPECT_TRUE(refresh.Tick(fake, kUser, true));
  EXPECT_EQ(NvrConfig::StatusRows()[0][1], 4096);
  EXPECT_FALSE(refresh.Stale());
  // The snapshot is not touched: the block is never saved.
  EXPECT_EQ(CConfigStore::Instance().m_stDeviceState.stSnapshot.ChannelState[0].VideoBitrate, 0);

  // The device stops answering for three ticks: the last values stay, marked stale, and every
  // tick asks again.
  fake.ClearCalls();
  for (int n = 0; n < 3; ++n) {
    fake.QueueResult("KestoCIU_GetConfig", 19);
    EXPECT_FALSE(refresh.Tick(fake, kUser, true));
    EXPECT_TRUE(refresh.Stale());
    EXPECT_EQ(NvrConfig::StatusRows()[0][1], 4096);
  }
  EXPECT_EQ(fake.CallsOf("KestoCIU_GetConfig").size(), 3u);
  // It answers again: the next tick shows the new values and they are current.
  stNow.ChannelState[0].VideoBitrate = 1024;
  fake.SetConfigBlock(129, NvrConfig::kWholeBlock, stNow);
  EXPECT_TRUE(refresh.Tick(fake, kUser, true));
  EXPECT_FALSE(refresh.Stale());
  EXPECT_EQ(NvrConfig::StatusRows()[0][1], 1024);
  EXPECT_EQ(fake.CallsOf("KestoCIU_GetConfig").size(), 4u);
}

// The page's form: one read at a time; its answer (or its failure) is taken only by Finish.
TEST_F(InfoPagesFixture, ReadInFlightHoldsTheNextAndFinishTakesItsAnswer) {
  tagDeviceBlocks stBlocks(4);
  ASSERT_EQ(Load(stBlocks), 0);
  NvrConfig::CStatusRefresh refresh;
  EXPECT_FALSE(refresh.Begin(false));
  ASSERT_TRUE(refresh.Begin(true));
  EXPECT_TRUE(refresh.InFlight());
  EXPECT_FALSE(refresh.Begin(true));
  EXPECT_FALSE(refresh.Tick(fake, kUser, true));
  EXPECT_TRUE(fake.CallsOf("KestoCIU_GetConfig").empty());

  DeviceStateStruct stNow = stBlocks.stState;
  stNow.ChannelState[1].VideoBitrate = 2048;
  fake.SetConfigBlock(129, NvrConfig::kWholeBlock, stNow);
  const std::shared_ptr<const DeviceStateStruct> pState = NvrConfig::CStatusRefresh::Read(fake, kUser);
  ASSERT_NE(pState, nullptr);
  // Read alone changes nothing shared.
  EXPECT_EQ(NvrConfig::StatusRows()[1][1], stBlocks.stState.ChannelState[1].VideoBitrate);
  EXPECT_TRUE(refresh.Finish(pState.get()));
  EXPECT_FALSE(refresh.InFlight());
  EXPECT_EQ(NvrConfig::StatusRows()[1][1], 2048);

  fake.QueueResult("KestoCIU_GetConfig", 19);
  ASSERT_TRUE(refresh.Begin(true));
  EXPECT_EQ(NvrConfig::CStatusRefresh::Read(fake, kUser), nullptr);
  EXPECT_FALSE(refresh.Finish(nullptr));
  EXPECT_TRUE(refresh.Stale());
  EXPECT_EQ(NvrConfig::StatusRows()[1][1], 2048);
  // The next read starts after a failure.
  EXPECT_TRUE(refresh.Begin(true));
}

}  // namespace
}  // namespace NvrConfigTest
