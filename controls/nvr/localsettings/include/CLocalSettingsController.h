#pragma once

// The local storage settings dialog without its window: the circular-recording and file-length
// choices, the record drives (the local mounts the user can write to, and the user's data
// folder) with their sizes, and the sub-stream flags of the device's channels; OK checks the
// choices and hands the settings back. UI thread.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "LocalStorageSettings.h"

namespace NvrLocalSettings {

using NvrStorage::kSubStreamChannels;
using NvrStorage::LocalStorageSettings;

struct SMountEntry {
  std::string strDevice;
  std::string strMountPoint;
  std::string strType;
  bool bReadOnly = false;
};
// The entries of a mounts table in /proc/self/mounts form (octal escapes such as \040 decoded).
std::vector<SMountEntry> ParseMounts(const std::string& strText);
// Whether a file system type holds local recordings: not a kernel or memory file system, not a
// network one.
bool IsLocalDiskType(const std::string& strType);

struct SDriveRow {
  std::string strRoot;      // the record root that is saved
  std::string strLabel;     // "<root> (<device>)"
  std::string strCapacity;  // "%.2f GB", empty when the space could not be read
  std::string strFree;
  uint64_t qwTotal = 0;     // the bytes behind them, for a text in the session's unit
  uint64_t qwFree = 0;
  bool bChecked = false;
};

// "%.2f GB" of a byte count, whole MiB first (500,107,862,016 bytes: "465.76 GB"); another unit
// text (the session's) in place of "GB".
std::string FormatGigabytes(uint64_t qwBytes, const std::string& strUnit = "GB");

class CLocalSettingsController {
 public:
  using WritableFunction = std::function<bool(const std::string& strPath)>;
  using SpaceFunction = std::function<bool(const std::string& strPath, uint64_t& qwTotal, uint64_t& qwFree)>;
  static constexpr int32_t kLengths[5] = {5, 10, 15, 30, 60};

  // The drives: the mounts' local, writable file systems, then the data folder (on the device of
  // the mount that holds it) unless it is a mount point itself.
  CLocalSettingsController(const std::string& strMounts, const std::string& strDataFolder,
                           WritableFunction writable, SpaceFunction space);
  CLocalSettingsController(const std::vector<SMountEntry>& vecMounts, const std::string& strDataFolder,
                           WritableFunction writable, SpaceFunction space);

  // The drives of this machine: the mounts table read with getmntent, access(W_OK) and statvfs
  // (f_bavail free).
  static CLocalSettingsController ForThisMachine(const std::string& strDataFolder);

  // Opens with the stored settings and the device's channel count.
  void Load(const LocalStorageSettings& stSettings, int32_t nChannelCount);

  const std::vector<SDriveRow>& Drives() const { return m_vecRows; }
  void SetDriveChecked(size_t nRow, bool bChecked) { m_vecRows.at(nRow).bChecked = bChecked; }
  // -1: none selected.
  int32_t CircularChoice() const { return m_nCircularChoice; }
  int32_t LengthChoice() const { return m_nLengthChoice; }
  void SetCircularChoice(int32_t nItem) { m_nCircularChoice = nItem; }
  void SetLengthChoice(int32_t nItem) { m_nLengthChoice = nItem; }
  int32_t ShownChannelBoxes() const { return m_nShownBoxes; }
  bool IsChannelChecked(int32_t i) const { return m_abChecked.at(i); }
  void SetChannelChecked(int32_t i, bool bChecked) { m_abChecked.at(i) = bChecked; }
  bool IsAllChecked() const { return m_bAll; }
  // The "all" box: checks or unchecks exactly the shown boxes.
  void SetAll(bool bChecked);

  // The key of the first failed check (IDS_SELECTCYCRECORD, IDS_SELECTRECTIMELEN,
  // IDS_SELECTSTORAGE, IDS_SELECTSTORAGE_ERROR), or empty with the settings in stOut.
  std::string OnOK(LocalStorageSettings& stOut) const;

 private:
  std::vector<SDriveRow> m_vecRows;
  LocalStorageSettings m_stSettings;
  int32_t m_nCircularChoice = -1;
  int32_t m_nLengthChoice = -1;
  int32_t m_nShownBoxes = 0;
  std::array<bool, kSubStreamChannels> m_abChecked{};
  bool m_bAll = false;
};

}  // namespace NvrLocalSettings
