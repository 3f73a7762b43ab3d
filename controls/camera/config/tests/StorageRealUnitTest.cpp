// The storage pages' commands through the real client interface unit against the virtual camera:
// each is sent with DiskGroupManage, its end comes back as disk event 32, and the storage block
// (127) read again shows what the command did. The cases run once the unit is part of the build.

#include <gtest/gtest.h>

#include "BlockIo.h"
#include "CFakeCamera.h"
#include "CVirtualDevice.h"
#include "CameraTabModel.h"
#include "DVSADevice.h"
#include "DiskOperation.h"
#include "DiskPagesModel.h"
#include "ActiveDeviceContext.h"
#include "VirtualCameraRig.h"

#if defined(CAMERACONFIG_HAVE_KESTOCIU)
#define CAMERA_STORAGE_REAL_TEST(suite, name) TEST(suite, name)
#else
#define CAMERA_STORAGE_REAL_TEST(suite, name) TEST(suite, DISABLED_##name)
#endif

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;
using NvrConfig::eDiskOperation;

// One command as the operation dialog runs it: true when the device's event reported success.
bool RunOperation(int32_t hUser, eDiskOperation eOperation, uint32_t dwParam1, uint32_t dwParam2, uint32_t dwParam3) {
  NvrConfig::CDiskOperationRun run(NCL::Ciu(), hUser, eOperation, dwParam1, dwParam2, dwParam3);
  if (!run.Start()) return false;
  return run.WaitForOutcome(std::chrono::seconds(60)) && run.Succeeded();
}

CAMERA_STORAGE_REAL_TEST(CameraVirtualStorageTest, DiskCommandsChangeTheVirtualCamerasStorageBlock) {
  CVirtualCameraRig rig;
  ASSERT_TRUE(rig.Ready()) << rig.StartUpResult();
  {
    NCL::DVSADevice login("127.0.0.1");
    ASSERT_EQ(login.Login("admin", "secret", rig.Port()), 0);
    CRecordingView view;
    CCameraMirror mirror;
    IConfigLink& link = CCiuConfigLink::Real();
    CCameraTabModel tabs(mirror, link, view);
    tabs.SetDevice(CameraDeviceOf(login, [] { return true; }));
    const int32_t hUser = tabs.Device().hUser;
    tabs.ShowGroup(6, {});
    ShareStorage(mirror, hUser);
    ASSERT_NE(StorageCopy().Valid, 0u);
    const DiskStruct& stDisk = StorageCopy().Disk[0];
    ASSERT_GE(stDisk.PartitionCount, 1);
    const uint32_t dwExtra = DiskExtraValue(stDisk);

    // Give the partition some recordings (the device keeps what a set of 128 says), so that a
    // format shows.
    std::vector<uint8_t> vecBlock = mirror.Working(eBlock::eStorage);
    auto* pStorage = reinterpret_cast<StorageCfgStruct*>(vecBlock.data());
    pStorage->Disk[0].PartitionInfo[0].Spare = 5;
    pStorage->Disk[0].PartitionInfo[1] = {1, "/dev/vda2", 1000, 1000, 0, 0};
    pStorage->Disk[0].PartitionCount = 2;
    ASSERT_EQ(SendBlock(link, hUser, BlockInfo(eBlock::eStorage), vecBlock), 0);
    ASSERT_EQ(RereadStorage(link, mirror, hUser), 0);
    ASSERT_EQ(StorageCopy().Disk[0].PartitionInfo[0].Spare, 5u);
    ASSERT_EQ(StorageCopy().Disk[0].PartitionCount, 2);

    // Data retention (5): the device answers at once, no event; the group takes it.
    EXPECT_TRUE(NvrConfig::SetKeepTime(NCL::Ciu(), hUser, 0, 0, 604800));
    ASSERT_EQ(RereadStorage(link, mirror, hUser), 0);
    EXPECT_EQ(StorageCopy().DiskGroup[0].DataKeepTime, 604800);

    struct {
      eDiskOperation eOperation;
      uint32_t dwPartition;
    } const aSteps[] = {{eDiskOperation::eFormatPartition, 0}, {eDiskOperation::eDeletePartition, 1},
                        {eDiskOperation::eInitialize, 0}, {eDiskOperation::eUnmount, 0}};
    for (const auto& c : aSteps) {
      NvrConfig::tagDiskRequest stRequest;
      ASSERT_TRUE(CameraDiskRequest(StorageCopy(), c.eOperation, 0, c.dwPartition, stRequest));
      EXPECT_EQ(stRequest.dwParam3, dwExtra);
      EXPECT_TRUE(RunOperation(hUser, c.eOperation, stRequest.dwParam1, stRequest.dwParam2, stRequest.dwParam3))
          << static_cast<int>(c.eOperation);
      ASSERT_EQ(RereadStorage(link, mirror, hUser), 0);
      const DiskStruct& stNow = StorageCopy().Disk[0];
      switch (c.eOperation) {
        case eDiskOperation::eFormatPartition:
          EXPECT_EQ(stNow.PartitionInfo[0].Spare, stNow.PartitionInfo[0].Capacity);
          break;
        case eDiskOperation::eDeletePartition:
          EXPECT_EQ(stNow.PartitionCount, 1);
          EXPECT_STREQ(stNow.PartitionInfo[0].DevNode, "/dev/vda1");
          EXPECT_STREQ(stNow.PartitionInfo[1].DevNode, "");
          break;
        case eDiskOperation::eInitialize:
          EXPECT_EQ(stNow.PartitionCount, 0);
          EXPECT_STREQ(stNow.PartitionInfo[0].DevNode, "");
          break;
        default:
          EXPECT_EQ(stNow.Enable, 0);
          // Out of use: the disk list keeps it, the partition page has no row for it.
          ASSERT_FALSE(CameraDiskListRows(StorageCopy()).empty());
          EXPECT_EQ(CameraDiskListRows(StorageCopy())[0].nSlot, 0);
          EXPECT_TRUE(CameraPartitionRows(StorageCopy()).empty());
          break;
      }
    }
    // The mirror followed every re-read.
    EXPECT_EQ(Get32(mirror.Working(eBlock::eStorage), offsetof(StorageCfgStruct, Disk) + 4), 0);
    login.Logout();
  }
  NvrCommon::ResetActiveDeviceContext();
}

}  // namespace
}  // namespace CameraConfigTest
