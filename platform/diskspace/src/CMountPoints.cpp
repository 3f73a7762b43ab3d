#include "CMountPoints.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace KestoPlatform {

namespace {

// mountinfo escapes blank, tab, new line and backslash as a backslash and three octal digits.
std::string Unescape(const std::string& strField) {
  std::string strOut;
  for (std::size_t i = 0; i < strField.size(); ++i) {
    if (strField[i] == '\\' && i + 3 < strField.size() &&
        std::all_of(strField.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    strField.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                    [](char c) { return c >= '0' && c <= '7'; })) {
      strOut += static_cast<char>(((strField[i + 1] - '0') << 6) | ((strField[i + 2] - '0') << 3) |
                                  (strField[i + 3] - '0'));
      i += 3;
    } else {
      strOut += strField[i];
    }
  }
  return strOut;
}

struct MountRow {
  std::string strDevice;  // major:minor
  std::string strRoot;
  std::string strMountPoint;
};

}  // namespace

bool CMountPoints::IsStorageType(const std::string& strType) {
  static const std::set<std::string> kTypes = {
      "ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "jfs", "reiserfs", "zfs", "vfat", "exfat",
      "ntfs", "ntfs3", "fuseblk", "hfsplus", "nfs", "nfs4", "cifs", "smb3", "9p", "virtiofs"};
  return kTypes.count(strType) != 0;
}

std::vector<std::string> CMountPoints::Parse(const std::string& strMountInfo) {
  std::vector<MountRow> vecRows;
  std::istringstream lines(strMountInfo);
  std::string strLine;
  while (std::getline(lines, strLine)) {
    std::istringstream fields(strLine);
    std::vector<std::string> vecFields;
    std::string strField;
    while (fields >> strField) vecFields.push_back(strField);
    // id parent major:minor root mount-point options [optional fields...] - type source ...
    const auto itDash = std::find(vecFields.begin(), vecFields.end(), "-");
    if (vecFields.size() < 6 || itDash == vecFields.end() || itDash - vecFields.begin() < 6 ||
        itDash + 1 == vecFields.end()) {
      continue;
    }
    if (!IsStorageType(*(itDash + 1))) continue;
    MountRow row{vecFields[2], Unescape(vecFields[3]), Unescape(vecFields[4])};
    if (row.strMountPoint.empty() || row.strMountPoint[0] != '/') continue;
    // A later mount on the same point hides the earlier one.
    vecRows.erase(std::remove_if(vecRows.begin(), vecRows.end(),
                                 [&](const MountRow& other) {
                                   return other.strMountPoint == row.strMountPoint;
                                 }),
                  vecRows.end());
    vecRows.push_back(row);
  }
  std::vector<std::string> vecPoints;
  std::set<std::string> setDevices;
  for (const MountRow& row : vecRows) {
    if (setDevices.count(row.strDevice) != 0) continue;
    // The mount of the file system's own root stands for all its mounts; otherwise the first.
    const auto itRoot = std::find_if(vecRows.begin(), vecRows.end(), [&](const MountRow& other) {
      return other.strDevice == row.strDevice && other.strRoot == "/";
    });
    if (itRoot != vecRows.end() && itRoot->strMountPoint != row.strMountPoint) continue;
    setDevices.insert(row.strDevice);
    vecPoints.push_back(row.strMountPoint);
  }
  return vecPoints;
}

std::vector<std::string> CMountPoints::Read(const std::string& strMountInfoPath) {
  std::ifstream file(strMountInfoPath);
  if (!file) return {};
  std::ostringstream text;
  text << file.rdbuf();
  return Parse(text.str());
}

}  // namespace KestoPlatform
