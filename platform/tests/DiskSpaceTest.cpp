// Free space from statvfs agrees with what the system reports for the same path.

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "CMountPoints.h"
#include "CStatvfsFreeSpace.h"
#include "PlatformTestFolder.h"

TEST(DiskSpaceTest, StatvfsFiguresAndAMissingPath) {
  const PlatformTest::CTempFolder folder;
  KestoPlatform::CStatvfsFreeSpace space;
  uint64_t qwAvailable = 0;
  uint64_t qwTotal = 0;
  ASSERT_TRUE(space.Query(folder.Path(), qwAvailable, qwTotal));
  struct statvfs st {};
  ASSERT_EQ(0, statvfs(folder.Path().c_str(), &st));
  EXPECT_EQ(static_cast<uint64_t>(st.f_blocks) * st.f_frsize, qwTotal);
  // Other processes write meanwhile: the figures agree to within a few megabytes.
  const uint64_t qwNow = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
  EXPECT_LT(qwAvailable > qwNow ? qwAvailable - qwNow : qwNow - qwAvailable, 64u << 20);
  EXPECT_LE(qwAvailable, qwTotal);
  EXPECT_FALSE(space.Query(folder.Sub("missing"), qwAvailable, qwTotal));
  EXPECT_FALSE(space.Query("", qwAvailable, qwTotal));
}

// The record-disk page lists disks and shares once each: kernel file systems, bind mounts of a
// file system mounted at its root elsewhere, and mounts hidden by a later one drop out; escaped
// blanks in mount points are read back.
TEST(DiskSpaceTest, MountPointsOfRealFileSystems) {
  const std::string strInfo =
      "22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
      "23 1 0:22 / /sys rw - sysfs sysfs rw\n"
      "24 1 253:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
      "25 24 0:23 / /dev/shm rw - tmpfs tmpfs rw\n"
      "26 24 8:17 / /media/usb\\040disk rw shared:7 master:2 - vfat /dev/sdb1 rw\n"
      "27 24 253:0 /run/netns /run/netns rw - ext4 /dev/vda rw\n"
      "28 24 0:40 / /mnt/share rw - nfs4 server:/export rw\n"
      "29 24 8:33 /sub /srv/bound rw - xfs /dev/sdc1 rw\n"
      "30 24 0:41 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
      "31 24 8:49 / /data rw - ext4 /dev/sdd1 rw\n"
      "32 24 8:50 / /data rw - btrfs /dev/sdd2 rw\n"
      "broken line without fields\n"
      "33 24 8:51 / /half - \n";
  const std::vector<std::string> vecExpected = {"/", "/media/usb disk", "/mnt/share", "/srv/bound",
                                                "/data"};
  EXPECT_EQ(vecExpected, KestoPlatform::CMountPoints::Parse(strInfo));
  EXPECT_TRUE(KestoPlatform::CMountPoints::Read("/nonexistent/mountinfo").empty());
  // This process's own table: every listed point is a folder whose free space can be read.
  KestoPlatform::CStatvfsFreeSpace space;
  uint64_t qwAvailable = 0;
  uint64_t qwTotal = 0;
  for (const std::string& strPoint : KestoPlatform::CMountPoints::Read()) {
    EXPECT_TRUE(space.Query(strPoint, qwAvailable, qwTotal)) << strPoint;
  }
}
