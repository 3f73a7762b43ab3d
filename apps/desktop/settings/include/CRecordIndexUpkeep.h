#pragma once

// Upkeep of the record index (config/db/record under the data root; format of CRecordIndex):
// creating its files, entering new day folders, the free-space test of a record folder and the
// deletion of the oldest recordings when no record folder has room.
//
// Deletion stays inside the record roots and never follows links: a row's record file is
// deleted only when its path is <root>/record/<YYYYMMDD>/<n>/<n>_<YYYYMMDD>-<HHMMSS>.mp4 inside
// one of the roots the caller names, a day folder only when it is <root>/record/<YYYYMMDD>, and
// every deletion walks from the root without following a link (KestoPlatform::CSafePath). A row
// that names anything else keeps its row, as an undeletable file does.
//
// The day files (master.xml and the window files) take new rows in place, before their closing
// root tag (CRecordIndex), so a power cut during that write can leave a file that ends inside a
// row or inside the tag. LoadIndexFile reads such a file as the rows written whole before the
// cut and can write it back whole. A day whose master.xml is missing or cannot be read even so
// is entered again from the day's window files and the record files in the day's record
// folders before anything of it is deleted, and a day's folders are removed only when they hold
// no record file: no record file goes because its index could not be read.
//
// DeleteOldestRecords and AddRecordDirEntry run under the record index's file lock, which the
// caller holds (CRecordIndex::WithFileLock).

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "CRowFile.h"
#include "IFreeSpace.h"

class TiXmlDocument;

namespace Orvane {

struct RecordCleanupLimits {
  int32_t diskReserve = 2048;   // MB to keep free on a record folder
  int32_t trunFileCount = 100;  // files one deletion pass removes at most; 0 or less: no limit
};

class CRecordIndexUpkeep {
 public:
  // strDataRoot: the folder holding "config".
  explicit CRecordIndexUpkeep(std::string strDataRoot);

  const std::string& IndexFolder() const { return m_strIndexFolder; }

  // Sets the limits to 2048 and 100, then makes sure config/db/record with an empty
  // RecordFileInfo.xml and RecordDirInfo.xml exists. Existing files are not touched.
  void InitRecordIndexFiles(RecordCleanupLimits& limits) const;
  // Appends a RowData {date, dirName} to RecordDirInfo.xml (no duplicate check).
  bool AddRecordDirEntry(const std::string& strDate, const std::string& strDirName) const;
  // True when the system reports the free space of the folder and the megabytes available to the
  // caller exceed the reserve.
  static bool HasDiskSpace(const RecordCleanupLimits& limits, const std::string& strFolder,
                           KestoPlatform::IFreeSpace& freeSpace);
  // One deletion pass from the oldest day of the index, as described above; strToday is the local
  // date that is never removed from the index. The number of record rows removed.
  int32_t DeleteOldestRecords(const RecordCleanupLimits& limits,
                              const std::vector<std::string>& vecRecordRoots,
                              const std::string& strToday) const;

  // True for "<digits>_<YYYYMMDD>-<HHMMSS>.mp4" whose digits equal the window folder above it
  // and whose date equals the day folder above that.
  static bool IsRecordFilePath(const std::string& strRelative);

  using eIndexFileState = CRowFile::eState;
  // Loads an index file whose root element is pszRoot into the document (CRowFile::Load): a file
  // cut short is read as its rows before the cut. With bSaveRepair such a file is written back
  // whole (the caller holds the file lock); the record player reads without it.
  static eIndexFileState LoadIndexFile(const std::string& strPath, const char* pszRoot,
                                       TiXmlDocument& document, bool bSaveRepair);
  // The repair of LoadIndexFile on a file's bytes; false when they do not begin with the root.
  static bool RepairIndexText(const std::string& strText, const char* pszRoot,
                              TiXmlDocument& document);

 private:
  // Enters in the day's master document (its root made when it has none) the record files
  // under the roots' <root>/record/<day> folders that it does not name, and with bWindowRows
  // every row of the day's window files that it does not name. A file's attributes come from
  // the window file row that names it. Files still being recorded (OpenRecordFiles.xml) are
  // not entered and are counted in nOpen. The number of rows entered.
  std::size_t EnterUnlistedFiles(const std::string& strDay,
                                 const std::vector<std::string>& vecRecordRoots, bool bWindowRows,
                                 TiXmlDocument& master, std::size_t& nOpen) const;

  const std::string m_strDataRoot;
  const std::string m_strIndexFolder;
  // Days whose master.xml had to be entered again, so that one that cannot be saved is logged
  // once, not at every pass.
  mutable std::set<std::string> m_setLoggedDays;
};

}  // namespace Orvane
