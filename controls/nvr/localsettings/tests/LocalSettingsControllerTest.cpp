/*
 * Checks the drive list, the checks on OK and the sub-stream flags of the controller without any
 * window. Most cases run on a fixed mount table with faked write access and disk space, so their
 * expected texts are exact. The last test reads the real machine instead and compares its free
 * space with what the stat command reports.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "CLocalSettingsController.h"

namespace {

using NvrLocalSettings::CLocalSettingsController;
using NvrLocalSettings::LocalStorageSettings;

// A machine's mounts: disks, kernel and memory file systems, a network share, a read-only disk,
// a mount the user cannot write to and one whose label holds parentheses.
constexpr const char* kMounts =
    "/dev/sda1 / ext4 rw,relatime 0 0\n"
    "proc /proc proc rw,nosuid 0 0\n"
    "sysfs /sys sysfs rw 0 0\n"
    "tmpfs /run tmpfs rw,nosuid 0 0\n"
    "server:/export /mnt/share nfs4 rw 0 0\n"
    "//nas/video /mnt/nas cifs rw 0 0\n"
    "/dev/sdb1 /media/Data\\040(old) ext4 rw 0 0\n"
    "/dev/sdc1 /media/ro xfs ro,relatime 0 0\n"
    "/dev/sdd1 /media/locked ext4 rw 0 0\n"
    "/dev/sde1 /media/nomedia vfat rw 0 0\n"
    "/dev/sda1 /home ext4 rw 0 0\n";

// Builds a controller from kMounts in which /media/locked refuses writing and /media/nomedia
// cannot report its space. The other roots share one pair of sizes.
class CLocalSettingsTest : public ::testing::Test {
 protected:
  CLocalSettingsController Make() {
    return CLocalSettingsController(
        kMounts, "/home/user/.local/share",
        [this](const std::string& strPath) { return m_setLocked.count(strPath) == 0; },
        [](const std::string& strPath, uint64_t& qwTotal, uint64_t& qwFree) {
          if (strPath == "/media/nomedia") return false;
          qwTotal = 500107862016ull;
          // One and a half GiB, which is 1536 MiB and is written as 1.50.
          qwFree = 1073741824ull * 3 / 2;
          return true;
        });
  }
  std::set<std::string> m_setLocked{"/media/locked"};
};

TEST_F(CLocalSettingsTest, DrivesAreTheWritableLocalMountsAndTheDataFolder) {
  CLocalSettingsController controller = Make();
  std::vector<std::string> vecLabels;
  for (const auto& row : controller.Drives()) vecLabels.push_back(row.strLabel);
  // Seven of the eleven mounts drop out: three kernel or memory file systems, two network shares,
  // the read-only disk and the locked one. The rest keep the table's order, and the data folder
  // comes last with the device of the mount that holds it.
  EXPECT_EQ((std::vector<std::string>{"/ (/dev/sda1)", "/media/Data (old) (/dev/sdb1)",
                                      "/media/nomedia (/dev/sde1)", "/home (/dev/sda1)",
                                      "/home/user/.local/share (/dev/sda1)"}),
            vecLabels);
  EXPECT_EQ("465.76 GB", controller.Drives()[0].strCapacity);
  EXPECT_EQ("1.50 GB", controller.Drives()[0].strFree);
  // The drive without readable space is still listed, but with no size text.
  EXPECT_TRUE(controller.Drives()[2].strCapacity.empty());
}

TEST_F(CLocalSettingsTest, OkChecks) {
  struct SCase {
    const char* pszWhat;
    int32_t nStoredLength;
    std::vector<std::string> vecCheckedRoots;
    const char* pszError;
    std::vector<std::string> vecSaved;
  };
  // Each case breaks one check at most, so the key it expects names that check. The roots go in as
  // stored disks and come back in row order.
  const SCase aCases[] = {
      {"a length that is no choice", 20, {"/"}, "IDS_SELECTRECTIMELEN", {}},
      {"no drive", 10, {}, "IDS_SELECTSTORAGE", {}},
      {"unreadable space", 10, {"/", "/media/nomedia"}, "IDS_SELECTSTORAGE_ERROR", {}},
      {"a label with parentheses", 15, {"/media/Data (old)", "/home"}, "", {"/media/Data (old)", "/home"}},
      {"a root no longer mounted is dropped", 60, {"/", "/gone"}, "", {"/"}},
  };
  for (const SCase& c : aCases) {
    CLocalSettingsController controller = Make();
    LocalStorageSettings stStored;
    stStored.bCircularRecord = true;
    stStored.nRecTimeLen = c.nStoredLength;
    stStored.vecDisks = c.vecCheckedRoots;
    controller.Load(stStored, 4);
    EXPECT_EQ(0, controller.CircularChoice()) << c.pszWhat;
    LocalStorageSettings stOut;
    // A marker that no case stores: if it is still there after OnOK, a failed check has written
    // nothing.
    stOut.nRecTimeLen = -7;
    EXPECT_EQ(c.pszError, controller.OnOK(stOut)) << c.pszWhat;
    if (std::string(c.pszError).empty()) {
      EXPECT_EQ(c.vecSaved, stOut.vecDisks) << c.pszWhat;
      EXPECT_EQ(c.nStoredLength, stOut.nRecTimeLen) << c.pszWhat;
      EXPECT_TRUE(stOut.bCircularRecord) << c.pszWhat;
    } else {
      EXPECT_EQ(-7, stOut.nRecTimeLen) << c.pszWhat << ": nothing handed back";
    }
  }
}

// Follows the flags through load, check all, a single uncheck and save, with four of the channels
// shown.
TEST_F(CLocalSettingsTest, SubStreamBoxesOfTheDevicesChannelsOnly) {
  CLocalSettingsController controller = Make();
  LocalStorageSettings stStored;
  stStored.nRecTimeLen = 5;
  stStored.vecDisks = {"/"};
  stStored.abySubStream.fill(1);
  // Index 2 lies among the four shown boxes and clears the all flag; index 9 lies past them and
  // must come through unchanged.
  stStored.abySubStream[2] = 0;
  stStored.abySubStream[9] = 0;
  controller.Load(stStored, 4);
  EXPECT_EQ(4, controller.ShownChannelBoxes());
  EXPECT_FALSE(controller.IsAllChecked());
  controller.SetAll(true);
  for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(controller.IsChannelChecked(i)) << i;
  // Undoes one box after SetAll, so the saved flags have to come from the boxes and not from the
  // all flag.
  controller.SetChannelChecked(1, false);
  EXPECT_TRUE(controller.IsAllChecked()) << "unchecking a box leaves all as it was";
  LocalStorageSettings stOut;
  // The stored length 5 and the drive / satisfy the other checks, so the flags are what is tested
  // here.
  ASSERT_EQ("", controller.OnOK(stOut));
  EXPECT_EQ(1, stOut.abySubStream[0]);
  EXPECT_EQ(0, stOut.abySubStream[1]);
  EXPECT_EQ(1, stOut.abySubStream[2]);
  EXPECT_EQ(0, stOut.abySubStream[9]) << "channels past the device's keep their flags";
  EXPECT_EQ(1, stOut.abySubStream[10]);

  // A device without channels: no box, all checked.
  controller.Load(stStored, 0);
  EXPECT_EQ(0, controller.ShownChannelBoxes());
  EXPECT_TRUE(controller.IsAllChecked());
}

TEST(LocalSettingsMachine, ThisMachinesDrivesAreWritableLocalDisksWithTheirFreeSpace) {
  const CLocalSettingsController controller = CLocalSettingsController::ForThisMachine("/tmp");
  ASSERT_FALSE(controller.Drives().empty());
  // /tmp is passed as the data folder, which is added after the mounts and is listed even if it
  // lies on tmpfs.
  EXPECT_EQ("/tmp", controller.Drives().back().strRoot);
  for (const auto& row : controller.Drives()) {
    // rfind with position 0 returns 0 exactly when the root starts with the given text, so this is
    // a prefix test.
    EXPECT_NE(0, row.strRoot.rfind("/proc", 0)) << row.strLabel;
    EXPECT_NE(0, row.strRoot.rfind("/sys", 0)) << row.strLabel;
  }
  // The data folder's free space is statvfs's f_bavail, as stat -f counts available blocks.
  FILE* pPipe = popen("stat -f -c '%a %S' /tmp", "r");
  ASSERT_NE(nullptr, pPipe);
  unsigned long long qwBlocks = 0, qwBlockSize = 0;
  const int nRead = fscanf(pPipe, "%llu %llu", &qwBlocks, &qwBlockSize);
  pclose(pPipe);
  ASSERT_EQ(2, nRead);
  const std::string strExpected = NvrLocalSettings::FormatGigabytes(qwBlocks * qwBlockSize);
  // The space may move between the two reads; the text is checked when it did not.
  const std::string strAgain = CLocalSettingsController::ForThisMachine("/tmp").Drives().back().strFree;
  // One controller was read before stat ran and one after it, so a change on one side of the
  // command still leaves the other text to match. Both texts are rounded to two decimals, which
  // hides small changes.
  EXPECT_TRUE(strExpected == controller.Drives().back().strFree || strExpected == strAgain)
      << strExpected << " " << controller.Drives().back().strFree;
}

}  // namespace
