#pragma once

// The storage page without widgets: one row per mount point of a real file system whose free
// space can be read (name, total and free MB), the ticks from config/RecordDiskMapInfo.xml, and
// Save, which writes the list, makes the first ticked disk the record path, asks the storage
// check to reload its list and logs operation 12.
//
// Without the file, every mount point but "/" is ticked when there are several (recordings do
// not fill the system's own file system), the only one when there is one. Names of an older file
// that match no row (drive letters) tick nothing and drop out at the next save. Unlike the page
// this replaces, a failed write is reported and then changes nothing in memory.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CLogStore.h"
#include "CRuntimeSettings.h"
#include "IClock.h"
#include "IFreeSpace.h"

namespace OrvaneSetup {

struct DiskRow {
  std::string strName;  // the mount point
  uint64_t qwTotalMB = 0;
  uint64_t qwFreeMB = 0;
  bool bTicked = false;
};

class CStorageConfigController {
 public:
  using MountLister = std::function<std::vector<std::string>()>;

  CStorageConfigController(Orvane::CRuntimeSettings& settings, Orvane::CLogStore& operationLog,
                           Orvane::IClock& clock, KestoPlatform::IFreeSpace& freeSpace,
                           MountLister fnMounts, std::string strMapPath,
                           std::atomic<bool>* pReloadFlag);

  // The mount points this process may write to, in their order: a read-only mount, or one whose
  // folder the user cannot write (an EFI partition, another user's disk), could be ticked but
  // never take a recording, so it is not offered.
  static std::vector<std::string> WritableMounts(const std::vector<std::string>& vecMounts);

  // The rows afresh (each time the page is shown). False when the file exists but cannot be read
  // (no row is ticked then).
  bool Fill();
  const std::vector<DiskRow>& Rows() const { return m_vecRows; }
  void SetTicked(std::size_t nRow, bool bTicked);
  // The text id of the message to show (captioned IDS_PROMPT).
  std::string Save();

 private:
  Orvane::CRuntimeSettings& m_settings;
  Orvane::CLogStore& m_operationLog;
  Orvane::IClock& m_clock;
  KestoPlatform::IFreeSpace& m_freeSpace;
  MountLister m_fnMounts;
  const std::string m_strMapPath;
  std::atomic<bool>* m_pReloadFlag;
  std::vector<DiskRow> m_vecRows;
};

}  // namespace OrvaneSetup
