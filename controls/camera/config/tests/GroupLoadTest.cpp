/*
 * Drives the tab model against a scripted camera and checks which blocks a page group reads, which
 * pages it then shows and what lands in the mirror's working copies and snapshots. SetUp scripts
 * the camera, a test may then replace a block or queue a refusal, and Open followed by ShownIds
 * builds the groups, so such changes must come before the build that reads them. Table tests
 * create a new mirror and tab model per row but share the camera with its queued results. The
 * tests at the end do without the fixture.
 */
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "CFakeCiu.h"

#include <cstdio>
#include "CameraTabModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

// Adds device opening and group building to the camera fixture. vecVisits is not emptied between
// builds, so its front is the first page visit of the test and its back the latest one.
class GroupLoadTest : public CameraFixture {
 protected:
  // The camera as the test scripted it (no blocks scripted again).
  void Open(const tagCameraDevice& stDevice) {
    tabs.SetDevice(stDevice);
    camera.ClearCalls();
  }
  // Builds the group and returns the page ids in tab order. The tests take an empty result to mean
  // that loading failed and no page is shown.
  std::vector<int32_t> ShownIds(int32_t nGroup) {
    // The callback runs per visited page: bCreate is true when the page is new and false when an
    // existing page is refreshed.
    tabs.ShowGroup(nGroup, [this](const tagCameraPage& stPage, bool bCreate) {
      vecVisits.emplace_back(stPage.nPageId, bCreate);
    });
    std::vector<int32_t> vecIds;
    for (const auto* pPage : tabs.Tabs()) vecIds.push_back(pPage->nPageId);
    return vecIds;
  }
  void SetUp() override { blocks.ScriptInto(camera); }
  std::vector<std::pair<int32_t, bool>> vecVisits;
};

TEST_F(GroupLoadTest, GroupOneReadsItsBlocksOnceAndKeepsThemAcrossGroupSwitches) {
  Open(CameraOfType(113));
  EXPECT_EQ(ShownIds(1), (std::vector<int32_t>{PageId::kCommon, PageId::kNetwork}));
  for (eBlock eId : {eBlock::eDevice, eBlock::eTime, eBlock::eNetwork, eBlock::eP2P, eBlock::eCustom})
    EXPECT_EQ(camera.Reads(eId), 1) << BlockInfo(eId).pszName;
  EXPECT_TRUE(mirror.SnapshotLoaded(eBlock::eDevice));
  // Going to group 4 and back must not read again, because the snapshots from the first build are
  // still held.
  ShownIds(4);
  ShownIds(1);
  EXPECT_EQ(camera.Reads(eBlock::eDevice), 1);
  EXPECT_EQ(camera.Reads(eBlock::eNetwork), 1);
  EXPECT_EQ(camera.Reads(eBlock::eCompress), 1);
  // The second build refreshes the pages it created the first time.
  EXPECT_EQ(vecVisits.front(), std::make_pair(PageId::kCommon, true));
  EXPECT_EQ(vecVisits.back(), std::make_pair(PageId::kNetwork, false));
  EXPECT_TRUE(view.vecMessages.empty());
}

// Unlike group 1, these groups do not reuse a loaded snapshot: three rounds give three reads of
// each block.
TEST_F(GroupLoadTest, StorageAndStatusGroupsAreReadAtEveryBuild) {
  Open(CameraOfType(113));
  for (int32_t i = 0; i < 3; ++i) {
    ShownIds(6);
    ShownIds(8);
  }
  EXPECT_EQ(camera.Reads(eBlock::eStorage), 3);
  EXPECT_EQ(camera.Reads(eBlock::eDeviceState), 3);
  // A storage read the camera refuses keeps the copy and still shows the pages.
  camera.QueueGetResult(127, kWholeBlock, 20);
  // The queued result 20 hits the fourth storage read, and the group still lists both pages.
  EXPECT_EQ(ShownIds(6), (std::vector<int32_t>{PageId::kDisk, PageId::kDiskGroup}));
}

TEST_F(GroupLoadTest, AFailedReadShowsTheLoginErrorAndKeepsNoSnapshot) {
  // A row names the group to build, the command and assist word to refuse, and a snapshot that
  // must stay unloaded. That snapshot can belong to another block: refusing time (111) or custom
  // (133) also withholds the device snapshot, so a half-loaded group does not leave it behind.
  struct tagCase {
    const char* pszName;
    int32_t nGroup;
    uint32_t dwCommand, dwAssist;
    eBlock eSnapshot;
  };
  const tagCase aCases[] = {
      {"device", 1, 125, kWholeBlock, eBlock::eDevice},   {"time", 1, 111, kWholeBlock, eBlock::eDevice},
      {"custom", 1, 133, kWholeBlock, eBlock::eDevice},   {"picture", 2, 105, kWholeBlock, eBlock::ePicture},
      {"decoder", 2, 115, kWholeBlock, eBlock::ePicture}, {"osd", 2, 105, 2, eBlock::ePicture},
      {"alarm", 3, 117, kWholeBlock, eBlock::eAlarm},     {"roi", 4, 107, 8, eBlock::eCompress},
      {"schedule", 4, 109, kWholeBlock, eBlock::eCompress}, {"vedo", 5, 135, kWholeBlock, eBlock::eNetManager},
      {"users", 7, 121, kWholeBlock, eBlock::eUsers},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszName);
    // A mirror that already held the group would skip its reads, and the queued refusal would then
    // hit a later row.
    CCameraMirror freshMirror;
    CRecordingView freshView;
    CCameraTabModel freshTabs(freshMirror, camera, freshView);
    freshTabs.SetDevice(CameraOfType(113));
    camera.QueueGetResult(stCase.dwCommand, stCase.dwAssist, 18);
    freshTabs.ShowGroup(stCase.nGroup, {});
    EXPECT_EQ(freshView.vecMessages, (std::vector<std::string>{"IDS_LOGIN_ERROR_09|IDS_PROMPT"}));
    EXPECT_FALSE(freshMirror.SnapshotLoaded(stCase.eSnapshot));
    EXPECT_TRUE(freshTabs.Tabs().empty());
    // The next build reads the group again and shows it.
    freshTabs.ShowGroup(stCase.nGroup, {});
    EXPECT_TRUE(freshMirror.SnapshotLoaded(stCase.eSnapshot));
    EXPECT_FALSE(freshTabs.Tabs().empty());
  }
}

// The content alone makes this a failure: a device block whose first word is 0 gives the same
// message as a refused read.
TEST_F(GroupLoadTest, ADeviceBlockWithFirstWordZeroFailsGroupOne) {
  std::vector<uint8_t> vecDevice = blocks[eBlock::eDevice];
  Set32(vecDevice, 0, 0);
  camera.SetBlock(eBlock::eDevice, vecDevice);
  Open(CameraOfType(113));
  EXPECT_TRUE(ShownIds(1).empty());
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_LOGIN_ERROR_09|IDS_PROMPT"}));
  // Loading stops at the first bad block, so the time block, which comes later, is not asked for.
  EXPECT_EQ(camera.Reads(eBlock::eTime), 0);
}

TEST_F(GroupLoadTest, OptionalPartsTheCameraLacksAreNoError) {
  // The result code decides, not just the part asked for: 105 with assist 2 and 107 with assist 8
  // fail their groups when refused with 18 in the table above, but kResultNotSupported is
  // accepted.
  camera.QueueGetResult(105, 2, kResultNotSupported);
  camera.QueueGetResult(105, 0x200, kResultNotSupported);
  camera.QueueGetResult(107, 8, kResultNotSupported);
  camera.QueueGetResult(101, 0x100000, 20);
  camera.QueueGetResult(203, kWholeBlock, 20);
  camera.QueueGetResult(145, kWholeBlock, 20);
  Open(CameraOfType(113));
  EXPECT_FALSE(ShownIds(1).empty());
  EXPECT_FALSE(ShownIds(2).empty());
  EXPECT_FALSE(ShownIds(4).empty());
  EXPECT_FALSE(ShownIds(5).empty());
  EXPECT_TRUE(view.vecMessages.empty());
  // The unsupported 105/2 part leaves a zero first word in its working copy, and the refused 145
  // read leaves no snapshot.
  EXPECT_EQ(Get32(mirror.Working(eBlock::ePictureOsd), 0), 0);
  EXPECT_FALSE(mirror.SnapshotLoaded(eBlock::eIsp));
}

TEST_F(GroupLoadTest, PagesFollowTheDeviceTypeAndCapabilityWords) {
  // A row sets the device type, the storage flag and three capability words, then lists the pages
  // in tab order. The two rows for type 113, group 5 differ in nMaintainSwitch alone: 1 puts the
  // maintain page between server and custom, 0 leaves it out. The group 2 rows differ in type
  // alone.
  struct tagCase {
    int32_t nType;
    int32_t nGroup;
    bool bStorage;
    int32_t nRecordSwitch, nMaintainSwitch, nWifi;
    std::vector<int32_t> vecPages;
  };
  const tagCase aCases[] = {
      {113, 1, true, 0, 0, 1, {PageId::kCommon, PageId::kNetwork, PageId::kWifi}},
      {114, 2, true, 0, 0, 0, {PageId::kImage, PageId::kImageMode}},
      {116, 2, true, 0, 0, 0, {PageId::kImage}},
      {113, 2, true, 0, 0, 0, {PageId::kImage, PageId::kPtz}},
      {114, 3, true, 0, 0, 0, {PageId::kException}},
      {121, 3, true, 0, 0, 0, {PageId::kException}},
      {113, 3, true, 0, 0, 0, {PageId::kAlarmIn, PageId::kAlarmOut, PageId::kException}},
      {114, 4, true, 0, 0, 0, {PageId::kRecordBase, PageId::kSubStream, PageId::kHdNet, PageId::kSchedule}},
      {116, 4, false, 1, 0, 0, {PageId::kRecordBase, PageId::kManualRecord, PageId::kRecordEvent, PageId::kHdNet}},
      {122, 4, false, 0, 0, 0, {PageId::kRecordBase, PageId::kSubStream}},
      {113, 5, true, 0, 1, 0, {PageId::kDeviceSys, PageId::kServer, PageId::kMaintain, PageId::kCustom}},
      {113, 5, true, 0, 0, 0, {PageId::kDeviceSys, PageId::kServer, PageId::kCustom}},
      {113, 7, true, 0, 0, 0, {PageId::kUsers, PageId::kOnlineUsers}},
      {113, 8, true, 0, 0, 0, {PageId::kInfo, PageId::kDeviceStatus, PageId::kLog}},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(testing::Message() << "type " << stCase.nType << " group " << stCase.nGroup);
    // Each row starts from the fixture's blocks and writes all three words, so no value leaks from
    // the row before.
    std::vector<uint8_t> vecCustom = blocks[eBlock::eCustom];
    Set32(vecCustom, 40, stCase.nRecordSwitch);
    Set32(vecCustom, 80, stCase.nMaintainSwitch);
    camera.SetBlock(eBlock::eCustom, vecCustom);
    std::vector<uint8_t> vecNet = blocks[eBlock::eNetwork];
    Set32(vecNet, Network::kWifiPresent, stCase.nWifi);
    camera.SetBlock(eBlock::eNetwork, vecNet);
    CCameraMirror freshMirror;
    CCameraTabModel freshTabs(freshMirror, camera, view);
    freshTabs.SetDevice(CameraOfType(stCase.nType, 1, stCase.bStorage));
    // Group 1 goes first because it reads the custom and network blocks that hold these switches,
    // and the pages of the tested group can depend on them.
    freshTabs.ShowGroup(1, {});
    freshTabs.ShowGroup(stCase.nGroup, {});
    std::vector<int32_t> vecIds;
    for (const auto* pPage : freshTabs.Tabs()) vecIds.push_back(pPage->nPageId);
    EXPECT_EQ(vecIds, stCase.vecPages);
  }
  EXPECT_STREQ(TitleKeyOf(*CameraPageById(PageId::kHdNet), CameraOfType(116)), "IDS_HDNET_SUBSTREAMGM");
  EXPECT_STREQ(TitleKeyOf(*CameraPageById(PageId::kHdNet), CameraOfType(113)), "IDS_HDNET_SUBSTREAM");
}

TEST_F(GroupLoadTest, TypeDependentReadsOfTheCameraGroup) {
  struct tagCase {
    int32_t nType;
    // nIspReads also serves as the expected first word of the working copy: 1 when the block was
    // read, 0 when the type skips it.
    int32_t nModeTimeReads, nIspReads, nPtzReads;
  };
  for (const tagCase& stCase : {tagCase{114, 1, 0, 1}, tagCase{116, 0, 1, 0}, tagCase{122, 0, 1, 1}}) {
    SCOPED_TRACE(stCase.nType);
    CCameraMirror freshMirror;
    CCameraTabModel freshTabs(freshMirror, camera, view);
    freshTabs.SetDevice(CameraOfType(stCase.nType));
    camera.ClearCalls();
    freshTabs.ShowGroup(2, {});
    EXPECT_EQ(camera.Reads(eBlock::eImageModeTime), stCase.nModeTimeReads);
    EXPECT_EQ(camera.Reads(eBlock::eIsp), stCase.nIspReads);
    EXPECT_EQ(camera.Reads(eBlock::ePtzProtocols), stCase.nPtzReads);
    EXPECT_EQ(Get32(freshMirror.Working(eBlock::eIsp), 0), stCase.nIspReads);  // working copy from the snapshot
  }
}

TEST_F(GroupLoadTest, TheRecordGroupClampsDelayAndBitRates) {
  std::vector<uint8_t> vecCompress = blocks[eBlock::eCompress];
  // Offset 16 holds the delay and 72, 116 and 160 the bit rates; a channel's record takes 184
  // bytes, so 16 + 184 is the second channel's delay. Delays of 5 and 900 come back as 10 and 300,
  // rates of 64 and -1 as 128, and 4096 stays.
  Set32(vecCompress, 16, 5);
  Set32(vecCompress, 72, 64);
  Set32(vecCompress, 116, 4096);
  Set32(vecCompress, 160, -1);
  Set32(vecCompress, 16 + 184, 900);
  camera.SetBlock(eBlock::eCompress, vecCompress);
  auto stDevice = CameraOfType(113);
  stDevice.nChannelCount = 2;
  Open(stDevice);
  ShownIds(4);
  const auto& vecWorking = mirror.Working(eBlock::eCompress);
  EXPECT_EQ(Get32(vecWorking, 16), 10);
  EXPECT_EQ(Get32(vecWorking, 72), 128);
  EXPECT_EQ(Get32(vecWorking, 116), 4096);
  EXPECT_EQ(Get32(vecWorking, 160), 128);
  EXPECT_EQ(Get32(vecWorking, 16 + 184), 300);
  // The clamped values are the snapshot: nothing to save.
  EXPECT_FALSE(mirror.Changed(eBlock::eCompress));
}

TEST_F(GroupLoadTest, TitleFontsAreTakenFromTheBlocksAndWeightsReset) {
  std::vector<uint8_t> vecPicture = blocks[eBlock::ePicture];
  Set32(vecPicture, Picture::kTitles, 1);
  Set32(vecPicture, Picture::kTitles + Title::kFontHeight, 32);
  camera.SetBlock(eBlock::ePicture, vecPicture);
  mirror.Bind(7);
  // A non-zero weight is planted first, so the 0 seen after Open proves that setting the device
  // resets it, before any group is read.
  mirror.m_stDeviceTitleFont.m_nWeight = 900;
  Open(CameraOfType(113));
  EXPECT_EQ(mirror.m_stDeviceTitleFont.m_nWeight, 0);
  ShownIds(1);
  ShownIds(2);
  EXPECT_EQ(mirror.m_stDeviceTitleFont.m_nHeight, 16);
  EXPECT_STREQ(mirror.m_stDeviceTitleFont.m_szFaceName, "DejaVu Sans");
  EXPECT_EQ(mirror.m_astChannelFonts[0].m_nHeight, 32);
}

TEST_F(GroupLoadTest, CurrentPageStaysWhenItsGroupIsRebuiltAndTabsSwitchPages) {
  Open(CameraOfType(113));
  ShownIds(1);
  EXPECT_EQ(tabs.CurrentPageId(), PageId::kCommon);
  tabs.ClickTab(1);
  EXPECT_EQ(tabs.CurrentPageId(), PageId::kNetwork);
  ShownIds(1);
  EXPECT_EQ(tabs.CurrentPageId(), PageId::kNetwork);
  // Group 7 does not hold the network page, so the selection falls to the group's first tab.
  ShownIds(7);
  EXPECT_EQ(tabs.CurrentPageId(), PageId::kUsers);
  EXPECT_EQ(tabs.CurrentTabIndex(), 0);
  tabs.ClickTab(5);  // no such tab: the page stays
  EXPECT_EQ(tabs.CurrentPageId(), PageId::kUsers);
}

TEST_F(GroupLoadTest, RefreshMessagesReloadTheirPages) {
  Open(CameraOfType(113));
  // Building groups 3 and 5 creates their pages; a refresh message reloads pages that exist, which
  // is why the disk group row below stays empty.
  ShownIds(3);
  ShownIds(5);
  std::vector<int32_t> vecReloaded;
  const auto fnReload = [&](int32_t nPageId) { vecReloaded.push_back(nPageId); };
  struct tagCase {
    uint32_t dwMessage;
    std::vector<int32_t> vecPages;
  };
  const tagCase aCases[] = {
      {20002, {}},
      {20003, {PageId::kAlarmIn, PageId::kAlarmOut}},
      {20005, {PageId::kAlarmIn, PageId::kException, PageId::kServer}},
      {20007, {PageId::kServer}},
      {20008, {PageId::kServer, PageId::kAlarmIn, PageId::kException}},
      {20010, {}},  // the disk group page was never created
  };
  for (const auto& stCase : aCases) {
    vecReloaded.clear();
    tabs.OnRefreshPage(stCase.dwMessage, {}, fnReload);
    // The order is compared as well: 20005 and 20008 reload the same three pages, but 20005 ends
    // with the server page and 20008 starts with it.
    EXPECT_EQ(vecReloaded, stCase.vecPages) << stCase.dwMessage;
  }
  // 20006 rebuilds the device group and shows it.
  ShownIds(1);
  tabs.OnRefreshPage(20006, {}, fnReload);
  EXPECT_EQ(tabs.CurrentGroup(), 5);
  EXPECT_EQ(tabs.CurrentPageId(), PageId::kDeviceSys);
}

TEST_F(GroupLoadTest, ClosingWipesTheMirrorSoTheNextFrameReadsAgain) {
  Open(CameraOfType(113));
  ShownIds(1);
  ShownIds(2);
  tabs.DestroyPages();
  EXPECT_FALSE(mirror.SnapshotLoaded(eBlock::eDevice));
  EXPECT_FALSE(mirror.SnapshotLoaded(eBlock::eImageMode));
  EXPECT_EQ(Get32(mirror.Working(eBlock::eP2P), 0), 0);
  // SetDevice is called directly because Open would clear the read count; the 2 below is one read
  // before closing and one after.
  tabs.SetDevice(CameraOfType(113));
  ShownIds(1);
  EXPECT_EQ(camera.Reads(eBlock::eDevice), 2);
}

TEST(CiuConfigLinkTest, FirstEnvelopeCallsGoThroughTheControlsUnit) {
  NCL::CFakeCiu ciu;
  const auto stBlocks = tagCameraBlocks::Typical();
  for (eBlock eId : {eBlock::eDevice, eBlock::eTime, eBlock::eNetwork, eBlock::eP2P, eBlock::eCustom}) {
    const auto& vecBlock = stBlocks.mapBlocks.at(eId);
    ciu.SetConfigBlock(BlockInfo(eId).dwGet, BlockInfo(eId).dwAssist, vecBlock.data(), vecBlock.size());
  }
  // The two empty arguments leave the link without second-envelope functions, so it can serve
  // first-envelope reads alone.
  CCiuConfigLink link(ciu, {}, {});
  CCameraMirror mirror;
  const tagCameraDevice stDevice = CameraOfType(113);
  ASSERT_EQ(LoadGroupConfig(mirror, link, stDevice, 1), 0);
  EXPECT_EQ(mirror.Working(eBlock::eNetwork), stBlocks.mapBlocks.at(eBlock::eNetwork));
  const auto vecCalls = ciu.CallsOf("KestoCIU_GetConfig");
  ASSERT_EQ(vecCalls.size(), 5u);
  EXPECT_EQ(vecCalls[0].vecArguments, (std::vector<int64_t>{7, 125, kWholeBlock}));
  EXPECT_EQ(vecCalls[3].vecArguments, (std::vector<int64_t>{7, 101, 0x100000}));
  // Without second-envelope functions the camera group cannot load.
  EXPECT_EQ(LoadGroupConfig(mirror, link, stDevice, 2), -1);
  auto pBuffer = std::make_unique<tagCfgInfoBufferV2>();
  EXPECT_EQ(link.GetConfigV2(7, pBuffer.get()), NCL::kCiuFunctionMissing);
}

}  // namespace
}  // namespace CameraConfigTest

namespace CameraConfigTest {
namespace {

TEST(CameraDeviceTest, TheViewOfTheDeviceModelsLoginCopy) {
  NCL::DVSADevice device("127.0.0.1");
  DeviceInfoStruct stInfo{};
  stInfo.BoardType = 114;
  std::snprintf(stInfo.TypeName, sizeof stInfo.TypeName, "%s", "PTZ-2000");
  stInfo.VideoInChannels = 0;  // brought to one channel
  stInfo.AlarmInChannels = 2;
  stInfo.AlarmOutChannels = 12;  // at most 8
  device.SetDeviceInfo(stInfo);
  // Storage is passed as a callable instead of a value, and HasStorage gives back what it returns.
  const auto stDevice = CameraConfig::CameraDeviceOf(device, [] { return true; });
  EXPECT_EQ(stDevice.nDeviceType, 114);
  EXPECT_EQ(stDevice.strModel, "PTZ-2000");
  EXPECT_EQ(stDevice.nChannelCount, 1);
  EXPECT_EQ(stDevice.byAlarmInputs, 2);
  EXPECT_EQ(stDevice.byAlarmOutputs, 8);
  EXPECT_TRUE(stDevice.HasStorage());
  // No login took place on this device, so there is no user handle and -1 stands for that.
  EXPECT_EQ(stDevice.hUser, -1);
}

}  // namespace
}  // namespace CameraConfigTest
