#pragma once

// The mount points of the real file systems (disks and network shares): what the record-disk
// page lists where another system would list drive letters. Read from /proc/self/mountinfo;
// kernel file systems (proc, sysfs, tmpfs, cgroup, ...) are left out, and a file system mounted
// more than once (bind mounts) is listed once, at its own root's mount when there is one.

#include <string>
#include <vector>

namespace KestoPlatform {

class CMountPoints {
 public:
  // The mount points in the order of the table, from the text of a mountinfo file.
  static std::vector<std::string> Parse(const std::string& strMountInfo);
  // The mount points of this process (empty when the file cannot be read).
  static std::vector<std::string> Read(const std::string& strMountInfoPath = "/proc/self/mountinfo");
  // A file system type that holds files on a disk or a share.
  static bool IsStorageType(const std::string& strType);
};

}  // namespace KestoPlatform
