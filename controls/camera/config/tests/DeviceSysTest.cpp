// The device system page over the scripted camera: the PTZ protocol button by device type, the
// restore of the factory settings and the reads it brings about, and the PTZ protocol table
// between the mirror and the NVR control's protocol model.

#include <gtest/gtest.h>

#include <memory>

#include "CFakeCiu.h"
#include "CameraFixture.h"
#include "DeviceSysModel.h"
#include "PtzProtocols.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

TEST(DeviceSysPageTest, PtzProtocolButtonHiddenForTypes114And121) {
  for (const auto& [nType, bShown] : {std::pair{114, false}, std::pair{121, false}, std::pair{113, true},
                                      std::pair{116, true}, std::pair{122, true}})
    EXPECT_EQ(PtzProtocolButtonShown(nType), bShown) << nType;
}

class RestoreDefaultsTest : public CameraFixture {};

TEST_F(RestoreDefaultsTest, SnapshotsClearedWhetherTheCameraTookItOrNot) {
  for (int32_t nResult : {0, 12}) {
    SCOPED_TRACE(nResult);
    OpenGroups(CameraOfType(113), {1, 5, 7});
    NCL::CFakeCiu ciu;
    ciu.QueueResult("KestoCIU_DeviceControl", nResult);
    EXPECT_STREQ(RestoreDefaults(tabs, ciu), nResult == 0 ? "IDS_DEVICE_SYS_TIP3" : "IDS_OPERFAILED");
    ASSERT_EQ(ciu.CallsOf("KestoCIU_DeviceControl").size(), 1u);
    EXPECT_EQ(ciu.CallsOf("KestoCIU_DeviceControl")[0].vecArguments, (std::vector<int64_t>{7, 4}));
    for (eBlock eId : {eBlock::eDevice, eBlock::eNetManager, eBlock::eVedo, eBlock::eMaintenance, eBlock::eUsers})
      EXPECT_FALSE(mirror.SnapshotLoaded(eId)) << BlockInfo(eId).pszName;
    // The next build of each group reads its blocks from the camera again.
    tabs.ShowGroup(5, {});
    tabs.ShowGroup(7, {});
    EXPECT_EQ(camera.Reads(eBlock::eNetManager), 1);
    EXPECT_EQ(camera.Reads(eBlock::eUsers), 1);
    EXPECT_TRUE(mirror.SnapshotLoaded(eBlock::eNetManager));
    camera.ClearCalls();
  }
}

// The table goes into the NVR control's protocol model and back: a switch the camera took lands
// in the working copy and the snapshot.
TEST_F(RestoreDefaultsTest, PtzTableRoundTripsThroughTheProtocolModel) {
  auto& vecTable = blocks[eBlock::ePtzProtocols];
  Set32(vecTable, PtzProtocol::kCount, 2);
  for (int32_t i = 0; i < 2; ++i) {
    const std::size_t entry = PtzProtocol::kEntries + PtzProtocol::kEntrySize * i;
    Set32(vecTable, entry + PtzProtocol::kValid, 1);
    Set32(vecTable, entry + PtzProtocol::kUseable, i);
    Set32(vecTable, entry + 8, 1);  // system protocols
    SetText(vecTable, entry + PtzProtocol::kName, 48, i == 0 ? "abc" : "def");
  }
  OpenGroups(CameraOfType(113), {5});
  auto pTable = std::make_unique<PTZProCfgStruct>();
  PtzTableOf(mirror, *pTable);
  NvrConfig::CPtzProtocols model(*pTable);
  ASSERT_EQ(model.Installed().size(), 1u);
  EXPECT_EQ(model.Installed()[0].strName, "def");
  NCL::CFakeCiu ciu;
  ASSERT_TRUE(model.SwitchEntry(ciu, 7, 0, true));
  StorePtzTable(mirror, *pTable);
  const std::size_t entry0 = PtzProtocol::kEntries;
  EXPECT_EQ(Get32(mirror.Working(eBlock::ePtzProtocols), entry0 + PtzProtocol::kUseable), 1);
  EXPECT_FALSE(mirror.Changed(eBlock::ePtzProtocols));
  const auto vecSets = ciu.CallsOf("KestoCIU_SetConfig");
  ASSERT_EQ(vecSets.size(), 1u);
  // Only the switched entry is marked in what went out.
  ASSERT_GE(vecSets[0].vecRecord.size(), 8u + 120u);
  EXPECT_EQ(Get32(vecSets[0].vecRecord, entry0 + PtzProtocol::kValid), 1);
  EXPECT_EQ(Get32(vecSets[0].vecRecord, entry0 + 60 + PtzProtocol::kValid), 0);
}

}  // namespace
}  // namespace CameraConfigTest
