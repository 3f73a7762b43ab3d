/*
 * Lists the mounts as rows that can be ticked and stores the ticked ones as the recording disks.
 * Fill builds the rows and sets the ticks from the map file, or by a default rule when there is
 * none. Save writes the map file first and only then changes the record path, raises the reload
 * flag and logs.
 */
#include "CStorageConfigController.h"

#include <fcntl.h>
#include <unistd.h>

#include "CRecordDiskMapFile.h"

namespace OrvaneSetup {

CStorageConfigController::CStorageConfigController(
    Orvane::CRuntimeSettings& settings, Orvane::CLogStore& operationLog, Orvane::IClock& clock,
    KestoPlatform::IFreeSpace& freeSpace, MountLister fnMounts, std::string strMapPath,
    std::atomic<bool>* pReloadFlag)
    : m_settings(settings),
      m_operationLog(operationLog),
      m_clock(clock),
      m_freeSpace(freeSpace),
      m_fnMounts(std::move(fnMounts)),
      m_strMapPath(std::move(strMapPath)),
      m_pReloadFlag(pReloadFlag) {}

std::vector<std::string> CStorageConfigController::WritableMounts(
    const std::vector<std::string>& vecMounts) {
  std::vector<std::string> vecWritable;
  // Checked for the effective user; a read-only mount fails with EROFS.
  for (const std::string& strMount : vecMounts) {
    if (faccessat(AT_FDCWD, strMount.c_str(), W_OK | X_OK, AT_EACCESS) == 0) {
      vecWritable.push_back(strMount);
    }
  }
  return vecWritable;
}

// Returns false when the map file exists but cannot be loaded; the rows are then listed without
// ticks.
bool CStorageConfigController::Fill() {
  m_vecRows.clear();
  for (const std::string& strMount : m_fnMounts()) {
    uint64_t qwAvailable = 0;
    uint64_t qwTotal = 0;
    // A mount whose free space cannot be read cannot take recordings: no row.
    if (!m_freeSpace.Query(strMount, qwAvailable, qwTotal)) continue;
    // The shift by 20 divides by 1048576 and rounds down, so 5000000 becomes 4.
    m_vecRows.push_back({strMount, qwTotal >> 20, qwAvailable >> 20, false});
  }
  if (access(m_strMapPath.c_str(), F_OK) != 0) {
    // Without a map file a single mount is ticked, even "/". With "/", "/data" and "/mnt", the
    // last two are ticked and "/" is left out.
    if (m_vecRows.size() == 1) m_vecRows[0].bTicked = true;
    for (DiskRow& row : m_vecRows) {
      if (m_vecRows.size() > 1 && row.strName != "/") row.bTicked = true;
    }
    return true;
  }
  std::string strRecordPath;
  std::vector<std::string> vecDisks;
  if (!Orvane::CRecordDiskMapFile::Load(m_strMapPath, strRecordPath, vecDisks)) return false;
  for (const std::string& strDisk : vecDisks) {
    for (DiskRow& row : m_vecRows) {
      // Skipping rows already ticked lets a name stored twice tick two rows of that name.
      if (row.strName == strDisk && !row.bTicked) {
        row.bTicked = true;
        break;
      }
    }
  }
  return true;
}

void CStorageConfigController::SetTicked(std::size_t nRow, bool bTicked) {
  if (nRow < m_vecRows.size()) m_vecRows[nRow].bTicked = bTicked;
}

std::string CStorageConfigController::Save() {
  std::vector<std::string> vecDisks;
  for (const DiskRow& row : m_vecRows) {
    if (row.bTicked) vecDisks.push_back(row.strName);
  }
  if (vecDisks.empty()) return "IDS_TIP_RECORD_NOT_SELECT_DISK";
  // The first ticked row in list order becomes the record path.
  if (!Orvane::CRecordDiskMapFile::Save(m_strMapPath, vecDisks[0], vecDisks)) {
    return "IDS_TIP_SAVE_FAILED";
  }
  // Running recordings go on in a new file on that disk (the writers watch the record path).
  m_settings.SetRecordPath(vecDisks[0]);
  if (m_pReloadFlag != nullptr) m_pReloadFlag->store(true);
  m_operationLog.Write(m_settings.CurrentUser(), m_clock.Now(), Orvane::eLogStorageSaved, "");
  return "IDS_TIP_SAVE_SUCCESS";
}

}  // namespace OrvaneSetup
