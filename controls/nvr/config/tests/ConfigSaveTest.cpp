/*
 * Tests the save of the whole configuration against a fake device: a known state is loaded, single
 * fields of the working copies are edited, and the save must send just the blocks that differ from
 * their snapshots. Inside a block the Valid marks tell which parts changed. Blocks go out in a
 * fixed order and the first refusal ends the save, while blocks accepted before it are not sent
 * again. What reached the device is read from the fake's call list, and messages and notifications
 * from the sink.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ConfigStore.h"
#include "ConfigTestSupport.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;

// Fixture that starts each test with a loaded device and a save input that matches it, so each
// block sent comes from the test's own edit.
class ConfigSaveTest : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    // Four channels, while the records are filled for all 16, so tests can see how parts beyond
    // the channel count are treated. A failed load here keeps the test body from running.
    ASSERT_EQ(Load(tagDeviceBlocks(4)), 0);
    // The page values must equal the loaded network block; a difference would count as an edit and
    // send block 102 in each test.
    stInput.stNetwork = GoodNetworkInput();
    stInput.stServers = NvrConfig::tagServerInput{"10.0.0.5", ""};
  }
  CConfigStore& Store() { return CConfigStore::Instance(); }
  NvrConfig::tagSaveInput stInput;
};

TEST_F(ConfigSaveTest, NothingEditedSendsNothing) {
  EXPECT_TRUE(Save(stInput));
  EXPECT_TRUE(fake.CallsOf("KestoCIU_SetConfig").empty());
  EXPECT_TRUE(sink.vecErrors.empty());
  EXPECT_TRUE(sink.vecPosts.empty());
}

TEST_F(ConfigSaveTest, ChangedChannelTitleIsRenderedAndSentAlone) {
  PicCfgStruct& stA = Store().Picture().stWorking;
  // The loaded title of channel 2 is 'A' + 2 = 'C', so this is a real change.
  stA.ChName_1[2].Name[0] = u'Z';
  stA.ChName_1[2].Height = 0;  // the page cleared the old bitmap
  std::strcpy(Store().m_astChannelFonts[2].m_szFaceName, "Sans");
  Store().m_astChannelFonts[2].m_nHeight = 20;
  ASSERT_TRUE(Save(stInput));
  ASSERT_EQ(SetCommands(), std::vector<int64_t>{106});
  const auto stSent = SentBlock<PicCfgStruct>(106);
  EXPECT_EQ(stSent.Valid, 1u);
  EXPECT_EQ(stSent.WorkMode.Valid, 0u);
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(stSent.Chroma[n].Valid, 0u);
    EXPECT_EQ(stSent.VILost[n].Valid, 0u);
    EXPECT_EQ(stSent.Motion[n].Valid, 0u);
    EXPECT_EQ(stSent.Mosaic[n].Valid, 0u);
    EXPECT_EQ(stSent.ChName[n].Valid, 0u);
    EXPECT_EQ(stSent.ChName_1[n].Valid, n == 2 ? 1u : 0u);
    // The OSD part is sent along with the changed title, although its positions were not touched.
    EXPECT_EQ(stSent.OSDCfg[n].Valid, n == 2 ? 1u : 0u);
  }
  // Parts beyond the channel count go as the device gave them.
  EXPECT_EQ(stSent.Chroma[5].Valid, 1u);
  const auto vecLattice = fake.CallsOf("KestoCIU_StringToLattice");
  ASSERT_EQ(vecLattice.size(), 1u);
  EXPECT_EQ(vecLattice[0].strText, "Z");
  EXPECT_EQ(vecLattice[0].vecArguments.at(0), 720);
  LatticeFont stFont{};
  // The record was captured as raw bytes, so it is copied into a proper object before its fields
  // are read.
  std::memcpy(&stFont, vecLattice[0].vecRecord.data(), sizeof stFont);
  EXPECT_STREQ(stFont.m_szFaceName, "Sans");
  EXPECT_EQ(stSent.ChName_1[2].FontInfo.FontSize, 20);
  EXPECT_STREQ(stSent.ChName_1[2].FontInfo.FontName, "Sans");
  ASSERT_EQ(sink.vecPosts.size(), 1u);
  // The notification carries the zero-based index of the renamed channel.
  EXPECT_EQ(sink.vecPosts[0], std::make_pair(NvrConfig::kMsgChannelRenamed, uintptr_t{2}));
}

// A title that cannot be rendered must not reach the device with an old bitmap. The device block
// comes earlier in the order and has gone out by then; the picture block is not sent.
TEST_F(ConfigSaveTest, FailedRenderingStopsBeforeThePictureBlock) {
  Store().DeviceSettings().stWorking.DST.Valid = 1;
  Store().DeviceSettings().stWorking.DST.EnableDST = 1;
  Store().Picture().stWorking.ChName_1[1].Name[0] = u'Q';
  // A width of 0 asks for a new rendering just as a height of 0 does.
  Store().Picture().stWorking.ChName_1[1].Width = 0;
  Store().Picture().stOutgoing.ChName_1[1].Lattice[3] = 0xAB;  // left from an earlier save
  fake.QueueResult("KestoCIU_StringToLattice", 5);
  EXPECT_FALSE(Save(stInput));
  EXPECT_EQ(SetCommands(), std::vector<int64_t>{126});
  EXPECT_EQ(sink.vecErrors, std::vector<std::string>{"IDS_SAVE_ERROR_005"});
  const AliasName1Struct& stSend = Store().Picture().stOutgoing.ChName_1[1];
  EXPECT_EQ(stSend.Width, 0);
  EXPECT_EQ(stSend.Height, 0);
  // The stale 0xAB is gone: the outgoing bitmap is wiped, so nothing of an earlier title is left
  // in it.
  EXPECT_EQ(stSend.Lattice[3], 0);
}

TEST_F(ConfigSaveTest, OsdPositionsComeBackWhenTheDeviceRefusesThem) {
  PicCfgStruct& stA = Store().Picture().stWorking;
  // The loaded value is 10 + 1 = 11, and that is what comes back after the refusal.
  stA.OSDCfg[1].TimeTopLeftX = 500;
  stA.OSDCfg[3].NameTopLeftY = 77;
  stA.OSDCfg[3].ShowOsd = 1;
  fake.QueueResult("KestoCIU_SetConfig", NvrConfig::kResultOsdPositionRefused);
  EXPECT_FALSE(Save(stInput));
  EXPECT_EQ(sink.vecErrors, std::vector<std::string>{"IDS_SAVE_ERROR_16009"});
  EXPECT_EQ(stA.OSDCfg[1].TimeTopLeftX, 11);
  EXPECT_EQ(stA.OSDCfg[3].NameTopLeftY, 0);
  EXPECT_EQ(stA.OSDCfg[3].ShowOsd, 1);  // only the positions are taken back
  // Any other refusal keeps the edits.
  sink.vecErrors.clear();
  stA.OSDCfg[1].TimeTopLeftX = 500;
  // A different code. The edit stays in the working copy, so the user can save again without
  // entering it anew.
  fake.QueueResult("KestoCIU_SetConfig", 20);
  EXPECT_FALSE(Save(stInput));
  EXPECT_EQ(sink.vecErrors, std::vector<std::string>{"IDS_SAVE_ERROR_004"});
  EXPECT_EQ(stA.OSDCfg[1].TimeTopLeftX, 500);
}

// Shows that each accepted block updates its snapshot at once and not at the end of the save. That
// is why the second save has nothing left to send but the refused alarm block.
TEST_F(ConfigSaveTest, FirstRefusalStopsAndTheNextSaveStartsThere) {
  Store().DeviceSettings().stWorking.DST.EnableDST = 1;
  Store().Picture().stWorking.Chroma[0].ChromaSec[0].Valid = 9;
  Store().m_stAlarm.stWorking.AlarmIn[0].AlarmInType = 1;
  Store().m_stTime.stWorking.Year = 2030;  // the time block is sent by its page, never here
  // Results are used in the order they are queued: the device and picture blocks are accepted, the
  // alarm block is refused.
  fake.QueueResult("KestoCIU_SetConfig", 0);
  fake.QueueResult("KestoCIU_SetConfig", 0);
  fake.QueueResult("KestoCIU_SetConfig", 23);
  EXPECT_FALSE(Save(stInput));
  EXPECT_EQ(SetCommands(), (std::vector<int64_t>{126, 106, 118}));
  EXPECT_EQ(sink.vecErrors, std::vector<std::string>{"IDS_SAVE_ERROR_007"});
  const auto stDevice = SentBlock<DeviceCfgStruct>(126);
  // Only the edited part is marked valid; the other parts travel in the same block with Valid 0.
  EXPECT_EQ(stDevice.DST.Valid, 1u);
  EXPECT_EQ(stDevice.GUI.Valid, 0u);
  EXPECT_EQ(stDevice.DvrAlias.Valid, 0u);
  EXPECT_EQ(stDevice.DvrAlias_1.Valid, 0u);
  EXPECT_TRUE(sink.vecPosts.empty());  // the name did not change

  fake.ClearCalls();
  sink.vecErrors.clear();
  EXPECT_TRUE(Save(stInput));
  EXPECT_EQ(SetCommands(), std::vector<int64_t>{118});
  const auto stAlarm = SentBlock<AlarmCfgStruct>(118);
  EXPECT_EQ(stAlarm.AlarmIn[0].Valid, 1u);
  EXPECT_EQ(stAlarm.AlarmIn[1].Valid, 0u);
  EXPECT_EQ(stAlarm.WorkMode.Valid, 0u);
}

TEST_F(ConfigSaveTest, NetworkChecksRunBeforeAnyBlockGoesOut) {
  // The device block would go out first. Editing it as well shows that the network checks stand
  // before all sending and not just before the network block.
  Store().DeviceSettings().stWorking.DST.EnableDST = 1;
  Store().Network().stWorking.HttpCfg.HttpPort = 8080;
  stInput.stNetwork->strCommandPort = "80";
  EXPECT_FALSE(Save(stInput));
  EXPECT_TRUE(fake.CallsOf("KestoCIU_SetConfig").empty());
  EXPECT_EQ(sink.vecErrors, std::vector<std::string>{"IDS_SYS_NET_CMDPORT_ERROR"});

  // Mended: the save then sends the device block and the network block with only what changed.
  sink.vecErrors.clear();
  stInput.stNetwork = GoodNetworkInput();
  // The gateway is changed only in the page input, while the HTTP port was changed in the working
  // copy. Both ways must lead to a marked part in the same block.
  stInput.stNetwork->strGateway = "192.168.1.254";
  EXPECT_TRUE(Save(stInput));
  EXPECT_EQ(SetCommands(), (std::vector<int64_t>{126, 102}));
  const auto stNet = SentBlock<NetCfgStruct>(102);
  EXPECT_EQ(stNet.HttpCfg.Valid, 1u);
  EXPECT_EQ(stNet.NetEth.Valid, 1u);
  EXPECT_STREQ(stNet.NetEth.Gateway, "192.168.1.254");
  EXPECT_EQ(stNet.DNSCfg.Valid, 0u);
  EXPECT_EQ(stNet.DDNSCfg.Valid, 0u);
  EXPECT_EQ(stNet.ListenPortCfg.Valid, 0u);
}

TEST_F(ConfigSaveTest, BlocksGoOutWholeWithTheirTrailingParts) {
  // Record 13 lies beyond the four channels and is still compared and sent, unlike the parts of
  // the picture block.
  Store().m_stDecoder.stWorking.Decoder[13].PTZName[0] = 'p';
  Store().m_stCustom.stWorking.Record.WorkMode = 1;
  Store().m_stCustom.stWorking.Wizard.WorkMode = 1;
  ASSERT_TRUE(Save(stInput));
  EXPECT_EQ(SetCommands(), (std::vector<int64_t>{116, 134}));
  // Argument 1 is the command and argument 3 the size in bytes, which must cover the whole block,
  // including the parts at its end.
  for (const NCL::tagCiuCall& call : fake.CallsOf("KestoCIU_SetConfig"))
    EXPECT_EQ(call.vecArguments.at(3), call.vecArguments.at(1) == 116 ? 8848 : 112);
  const auto stDecoder = SentBlock<DecoderCfgStruct>(116);
  // This part was not edited and still keeps its mark, while the unchanged decoder records lose
  // theirs.
  EXPECT_EQ(stDecoder.PtzReplenish_1.Valid, 1u);
  EXPECT_EQ(stDecoder.Decoder[13].Valid, 1u);
  EXPECT_EQ(stDecoder.Decoder[12].Valid, 0u);
  const auto stCustom = SentBlock<DeviceCustomStruct>(134);
  EXPECT_EQ(stCustom.Record.Valid, 1u);
  EXPECT_EQ(stCustom.Storage.Valid, 0u);
  EXPECT_EQ(stCustom.VdResMode.Valid, 0u);
  EXPECT_EQ(stCustom.Wizard.Valid, 1u);
  // The disk block is read again after the custom switches were sent.
  const auto vecGets = fake.CallsOf("KestoCIU_GetConfig");
  // Load cleared the calls it made, so this single read belongs to the save.
  ASSERT_EQ(vecGets.size(), 1u);
  EXPECT_EQ(vecGets[0].vecArguments.at(1), 221);
}

TEST_F(ConfigSaveTest, DeviceNameAndServerAddressChanges) {
  Store().DeviceSettings().stWorking.DvrAlias_1.Name[0] = u'N';
  // Only the alarm server differs from the loaded state, so the management part of the block stays
  // unmarked.
  stInput.stServers->strAlarmServer = "10.0.0.9";
  ASSERT_TRUE(Save(stInput));
  EXPECT_EQ(SetCommands(), (std::vector<int64_t>{126, 104}));
  EXPECT_EQ(SentBlock<DeviceCfgStruct>(126).DvrAlias_1.Valid, 1u);
  EXPECT_EQ(sink.vecPosts, (std::vector<std::pair<uint32_t, uintptr_t>>{{NvrConfig::kMsgDeviceNameChanged, 0}}));
  const auto stManager = SentBlock<NetManagerStruct>(104);
  EXPECT_EQ(stManager.NetNMS.Valid, 0u);
  EXPECT_EQ(stManager.Ferrow.Valid, 1u);
  EXPECT_STREQ(stManager.Ferrow.AlarmHostAddress, "10.0.0.9");
}

// Decoder channels are not sent as a block: for each channel the save compares working copy and
// snapshot, connects a changed source that is enabled and disconnects one that was enabled before
// and is now off.
TEST_F(ConfigSaveTest, DecoderChannelsConnectWithTheirSourcePart) {
  auto& stDecoders = Store().m_stDecoderChannels;
  DecoderPrivateServerInfo& stSource = stDecoders.astWorking[1].m_stPrivateServer;
  stSource.m_dwEnable = 1;
  stSource.m_dwStreamSourceValue = 4;
  std::strcpy(stSource.m_stUserLogin.UName, "viewer");
  stDecoders.astSnapshot[2].m_stPrivateServer.m_dwEnable = 1;  // bound before, now cleared
  stDecoders.astWorking[6].m_stPrivateServer.m_dwEnable = 1;    // beyond the four channels
  ASSERT_TRUE(Save(stInput));
  const auto vecConnects = fake.CallsOf("KestoCIU_DecoderDynamicConnect");
  ASSERT_EQ(vecConnects.size(), 1u);
  EXPECT_EQ(vecConnects[0].vecArguments, (std::vector<int64_t>{kUser, 1}));
  ASSERT_EQ(vecConnects[0].vecRecord.size(), sizeof(DecoderDynamicConnectPara));
  const uint8_t* pRecord = vecConnects[0].vecRecord.data();
  // The record starts with 472 zero bytes, and the 444 bytes of the source part follow at that
  // offset.
  EXPECT_TRUE(std::all_of(pRecord, pRecord + 472, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(std::memcmp(pRecord + 472, &stSource, 444), 0);
  const auto vecDisconnects = fake.CallsOf("KestoCIU_DecoderDynamicDisconnect");
  ASSERT_EQ(vecDisconnects.size(), 1u);
  EXPECT_EQ(vecDisconnects[0].vecArguments, (std::vector<int64_t>{kUser, 2, 1}));
  // After a successful connect the snapshot equals the working copy, so the channel is not
  // connected again without a new edit.
  EXPECT_EQ(std::memcmp(&stDecoders.astSnapshot[1], &stDecoders.astWorking[1], sizeof(DecoderChannelInfo)), 0);

  // A refused connect keeps the difference for the next save.
  stSource.m_dwStreamSourceValue = 5;
  fake.QueueResult("KestoCIU_DecoderDynamicConnect", 8);
  EXPECT_FALSE(Save(stInput));
  EXPECT_EQ(sink.vecErrors, std::vector<std::string>{"IDS_ERR_SAVE_DECODER_CONFIG"});
  // The snapshot still has 4 while the working copy has 5, so the next save finds the difference
  // again.
  EXPECT_EQ(stDecoders.astSnapshot[1].m_stPrivateServer.m_dwStreamSourceValue, 4u);
}

}  // namespace
}  // namespace NvrConfigTest
