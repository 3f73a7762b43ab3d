/*
 * Works out which folders recordings may go to and holds the choices of a settings form until they
 * pass its checks. Mounts come from a table text or from the running machine; the constructor
 * filters them into drive rows through the two callbacks it is given. Load then sets the check
 * marks and choices from stored settings, and OnOK turns the current choices back into settings.
 * Load has to run before OnOK, because OnOK builds its result on the copy that Load keeps.
 */
#include "CLocalSettingsController.h"

#include <mntent.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

namespace NvrLocalSettings {

namespace {

// The table writes space, tab, newline and backslash in a field as three octal digits.
std::string DecodeField(const std::string& strField) {
  std::string strOut;
  for (size_t i = 0; i < strField.size(); ++i) {
    // A backslash counts as an escape when three octal digits follow it; otherwise it is copied as
    // it stands. \040 is read as 32, a space, so /media/Data\040(old) becomes /media/Data (old).
    if (strField[i] == '\\' && i + 3 < strField.size()) {
      const std::string strDigits = strField.substr(i + 1, 3);
      if (strDigits.size() == 3 && std::all_of(strDigits.begin(), strDigits.end(),
                                               [](char c) { return c >= '0' && c <= '7'; })) {
        strOut += static_cast<char>(std::stoi(strDigits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    strOut += strField[i];
  }
  return strOut;
}

// The mount that holds a path: the longest mount point that is a prefix at a folder boundary.
const SMountEntry* MountOf(const std::vector<SMountEntry>& vecMounts, const std::string& strPath) {
  const SMountEntry* pBest = nullptr;
  for (const SMountEntry& mount : vecMounts) {
    const std::string& strPoint = mount.strMountPoint;
    // The prefix must end where a folder name ends: /home holds /home/user but not /homework. The
    // root needs its own case because its slash is already part of the prefix.
    const bool bPrefix = strPath.compare(0, strPoint.size(), strPoint) == 0 &&
                         (strPoint == "/" || strPath.size() == strPoint.size() || strPath[strPoint.size()] == '/');
    // On equal length the later entry wins, as a later mount on the same folder covers the earlier
    // one. The result points into vecMounts and must not outlive it; it is null when no mount
    // matches.
    if (bPrefix && (pBest == nullptr || strPoint.size() >= pBest->strMountPoint.size())) pBest = &mount;
  }
  return pBest;
}

}  // namespace

// Fields are split first and decoded afterwards, so an encoded space cannot break a path in two. A
// line with fewer than four fields is skipped, and whatever follows the options is ignored.
std::vector<SMountEntry> ParseMounts(const std::string& strText) {
  std::vector<SMountEntry> vecMounts;
  std::istringstream lines(strText);
  std::string strLine;
  while (std::getline(lines, strLine)) {
    std::istringstream fields(strLine);
    std::string strDevice, strPoint, strType, strOptions;
    if (!(fields >> strDevice >> strPoint >> strType >> strOptions)) continue;
    SMountEntry entry{DecodeField(strDevice), DecodeField(strPoint), strType, false};
    std::istringstream options(strOptions);
    // Options are compared whole, so errors=remount-ro does not mark a mount as read-only.
    std::string strOption;
    while (std::getline(options, strOption, ',')) entry.bReadOnly |= strOption == "ro";
    vecMounts.push_back(std::move(entry));
  }
  return vecMounts;
}

// Works by exclusion: a type that is not in the set, be it ext4 or one unknown here, counts as a
// local disk.
bool IsLocalDiskType(const std::string& strType) {
  static const std::set<std::string> kNotDisks = {
      "proc", "sysfs", "tmpfs", "devtmpfs", "devpts", "ramfs", "cgroup", "cgroup2", "mqueue",
      "debugfs", "tracefs", "securityfs", "pstore", "bpf", "autofs", "hugetlbfs", "configfs",
      "fusectl", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "squashfs", "iso9660", "udf",
      // network file systems
      "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "9p", "ceph", "glusterfs", "afs",
      "fuse.sshfs", "fuse.glusterfs", "fuse.s3fs", "davfs", "fuse.rclone"};
  return kNotDisks.count(strType) == 0;
}

// Bytes are cut to whole mebibytes before the division by 1024: 500107862016 bytes give 476940,
// written as 465.76.
std::string FormatGigabytes(uint64_t qwBytes, const std::string& strUnit) {
  char acText[32];
  std::snprintf(acText, sizeof(acText), "%.2f ", static_cast<double>(qwBytes / 1048576) / 1024.0);
  return acText + strUnit;
}

CLocalSettingsController::CLocalSettingsController(const std::string& strMounts, const std::string& strDataFolder,
                                                   WritableFunction writable, SpaceFunction space)
    : CLocalSettingsController(ParseMounts(strMounts), strDataFolder, std::move(writable), std::move(space)) {}

CLocalSettingsController::CLocalSettingsController(const std::vector<SMountEntry>& vecMounts,
                                                   const std::string& strDataFolder, WritableFunction writable,
                                                   SpaceFunction space) {
  std::set<std::string> setRoots;
  auto addRow = [&](const std::string& strRoot, const std::string& strDevice) {
    // The first row for a root wins, so a data folder that already has a row as a mount point gets
    // no second one.
    if (!setRoots.insert(strRoot).second) return;
    SDriveRow row;
    row.strRoot = strRoot;
    row.strLabel = strRoot + " (" + strDevice + ")";
    uint64_t qwTotal = 0, qwFree = 0;
    // When the space cannot be read the row stays in the list with empty texts, and OnOK refuses
    // it if it is checked.
    if (space(strRoot, qwTotal, qwFree)) {
      row.strCapacity = FormatGigabytes(qwTotal);
      row.strFree = FormatGigabytes(qwFree);
      row.qwTotal = qwTotal;
      row.qwFree = qwFree;
    }
    m_vecRows.push_back(std::move(row));
  };
  for (const SMountEntry& mount : vecMounts) {
    if (mount.bReadOnly || !IsLocalDiskType(mount.strType) || !writable(mount.strMountPoint)) continue;
    addRow(mount.strMountPoint, mount.strDevice);
  }
  // The data folder is tested for write access alone, not for the type of its mount, so a folder
  // on tmpfs still gets a row. If no mount holds it, its label ends in empty parentheses.
  if (!strDataFolder.empty() && writable(strDataFolder)) {
    const SMountEntry* pMount = MountOf(vecMounts, strDataFolder);
    addRow(strDataFolder, pMount != nullptr ? pMount->strDevice : std::string());
  }
}

CLocalSettingsController CLocalSettingsController::ForThisMachine(const std::string& strDataFolder) {
  std::vector<SMountEntry> vecMounts;
  // getmntent decodes the table's octal escapes itself; hasmntopt finds "ro" among the options.
  if (FILE* pTable = setmntent("/proc/self/mounts", "r")) {
    struct mntent stEntry {};
    char acLine[4096];
    // The entry's pointers lead into acLine, which the next call overwrites, so the texts are
    // copied into vecMounts at once.
    while (getmntent_r(pTable, &stEntry, acLine, sizeof acLine) != nullptr) {
      vecMounts.push_back({stEntry.mnt_fsname, stEntry.mnt_dir, stEntry.mnt_type, hasmntopt(&stEntry, "ro") != nullptr});
    }
    endmntent(pTable);
  }
  // If the table could not be opened, vecMounts is empty and the data folder is the one row that
  // can appear.
  return CLocalSettingsController(
      vecMounts, strDataFolder, [](const std::string& strPath) { return access(strPath.c_str(), W_OK) == 0; },
      [](const std::string& strPath, uint64_t& qwTotal, uint64_t& qwFree) {
        struct statvfs stInfo {};
        if (statvfs(strPath.c_str(), &stInfo) != 0) return false;
        // Widened before the multiplication, so that a 32-bit block count does not overflow.
        qwTotal = static_cast<uint64_t>(stInfo.f_blocks) * stInfo.f_frsize;
        // The root's reserve is not the user's: free is what an unprivileged writer gets.
        qwFree = static_cast<uint64_t>(stInfo.f_bavail) * stInfo.f_frsize;
        return true;
      });
}

void CLocalSettingsController::Load(const LocalStorageSettings& stSettings, int32_t nChannelCount) {
  m_stSettings = stSettings;
  m_nCircularChoice = stSettings.bCircularRecord ? 0 : 1;
  // Stays -1 when the stored length is not in kLengths; OnOK then asks for a choice.
  m_nLengthChoice = -1;
  for (int32_t i = 0; i < 5; ++i) {
    if (kLengths[i] == stSettings.nRecTimeLen) m_nLengthChoice = i;
  }
  // A stored disk that has no row is checked nowhere, so the next successful OnOK leaves it out.
  for (SDriveRow& row : m_vecRows) {
    row.bChecked = std::find(stSettings.vecDisks.begin(), stSettings.vecDisks.end(), row.strRoot) !=
                   stSettings.vecDisks.end();
  }
  m_nShownBoxes = std::clamp<int32_t>(nChannelCount, 0, static_cast<int32_t>(kSubStreamChannels));
  // One cleared flag among the shown boxes makes this false; with no boxes it stays true.
  m_bAll = true;
  for (int32_t i = 0; i < m_nShownBoxes; ++i) {
    m_abChecked[i] = stSettings.abySubStream[i] != 0;
    m_bAll &= m_abChecked[i];
  }
}

void CLocalSettingsController::SetAll(bool bChecked) {
  m_bAll = bChecked;
  for (int32_t i = 0; i < m_nShownBoxes; ++i) m_abChecked[i] = bChecked;
}

// Returns the text key of the first check that fails, or an empty string. stOut is assigned after
// the last check, so a failure leaves the caller's settings untouched.
std::string CLocalSettingsController::OnOK(LocalStorageSettings& stOut) const {
  if (m_nCircularChoice < 0) return "IDS_SELECTCYCRECORD";
  if (m_nLengthChoice < 0 || m_nLengthChoice > 4) return "IDS_SELECTRECTIMELEN";
  if (std::none_of(m_vecRows.begin(), m_vecRows.end(), [](const SDriveRow& row) { return row.bChecked; })) {
    return "IDS_SELECTSTORAGE";
  }
  // Starting from the loaded copy keeps the sub-stream flags of channels past the shown boxes.
  LocalStorageSettings stSettings = m_stSettings;
  stSettings.bCircularRecord = m_nCircularChoice == 0;
  stSettings.nRecTimeLen = kLengths[m_nLengthChoice];
  stSettings.vecDisks.clear();
  for (const SDriveRow& row : m_vecRows) {
    if (!row.bChecked) continue;
    // One checked drive of unknown size fails the whole call, even when the other checked drives
    // are fine.
    if (row.strCapacity.empty() && row.strFree.empty()) return "IDS_SELECTSTORAGE_ERROR";
    // The root is kept with its row, so a folder name with parentheses is saved whole.
    stSettings.vecDisks.push_back(row.strRoot);
  }
  for (int32_t i = 0; i < m_nShownBoxes; ++i) stSettings.abySubStream[i] = m_abChecked[i] ? 1 : 0;
  stOut = stSettings;
  return {};
}

}  // namespace NvrLocalSettings
