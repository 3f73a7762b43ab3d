#pragma once

// One of the program's three logs (operation config/db/log, device config/db/logDevice, fault
// config/db/logFault): an index LogFileInfo.xml of the days (RowData date="YYYYMMDD", in the
// order the days were first written) and a folder per day with log.xml holding the day's rows
// (RowData user, time, option, optionInfo, in the order written; a device row also names its
// video window, "window" 0 to 107, and the device channel, "channel", after them, so that the
// rows of two channels of one recorder tell which window went). Each log has one lock, held for
// a whole write, and taken inside any lock of the caller (a log lock is always innermost).
//
// Every write makes the folders and the index when they are missing, so a log folder deleted
// while the program runs is made again by its next row. A row goes into the day file in place,
// before the root's closing tag, so that a row into a day of 100,000 rows costs what one into an
// empty day does (CRowFile); the file stays the XML a whole document of the rows is written as.
// The first row of a run into a day file (and the first after anyone else rewrote it) loads the
// file whole and writes it whole: a file whose last row a power cut cut short is read as the
// rows written whole before the cut. A day file or index that is not well formed otherwise is
// moved aside (".damaged" and the time) and a new one started, so its rows are kept for reading
// and no row is lost silently.

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CRowFile.h"

namespace Orvane {

// The event codes of the three logs.
enum eLogCode : int32_t {
  eLogUserLogin = 0,
  eLogProgramExit = 1,
  eLogDeviceConfig = 2,
  eLogDeviceAdded = 3,
  eLogDeviceEdited = 4,
  eLogDeviceDeleted = 5,
  eLogDeviceClockSet = 6,
  eLogDeviceUpgradeStart = 7,
  eLogDeviceUpgradeSuccess = 8,
  eLogManualRecordStart = 9,
  eLogManualRecordStop = 10,
  eLogParametersSaved = 11,
  eLogStorageSaved = 12,
  eLogPlanAdded = 13,
  eLogPlanChanged = 14,
  eLogPlanDeleted = 15,
  eLogPlanStarted = 16,
  eLogPlanStopped = 17,
  eLogLinkageAdded = 18,
  eLogLinkageDeleted = 19,
  eLogLinkageStarted = 20,
  eLogLinkageStopped = 21,
  eLogDeviceOnline = 22,
  eLogDeviceOffline = 23,
  eLogDiskWriteFault = 24,
  eLogDiskWriteRestore = 25,
};

// One row of any log.
struct LogRow {
  std::string strUser;
  int64_t qwTime = 0;  // seconds since 1970 UTC
  int32_t nOption = 0;
  std::string strOptionInfo;  // never a password
  // The video window (0 to 107) and its device channel; -1 when the row names no window (the
  // operation and fault rows, device rows of an older file).
  int32_t nWindow = -1;
  int32_t nDevChannel = -1;
};

// The resource names whose texts, joined without a separator, name a code (one or two); none for
// the codes 26 and up.
std::vector<const char*> LogCodeTextIds(int32_t nOption);

class CLogStore {
 public:
  // strLogFolder: the log's folder, such as <data root>/config/db/log.
  explicit CLogStore(std::string strLogFolder);

  const std::string& Folder() const { return m_strLogFolder; }
  // Makes the folders and an empty index when they are missing (no lock needed: fixed content).
  void InitFiles() const;
  // Appends one row to the day file of the row's local date; a window from 0 names the row's
  // window and device channel.
  void Write(const std::string& strUser, int64_t qwTime, int32_t nOption,
             const std::string& strOptionInfo, int32_t nWindow = -1, int32_t nDevChannel = -1);

  // The readers (the log query) take no lock: the index is replaced whole by a rename, and a day
  // file met while a row is written into it (or cut short by a power cut) reads as the rows
  // written whole before that row.
  // The days of the index in the order they were first written; only "YYYYMMDD" keys (anything
  // else in the index would name a path).
  std::vector<std::string> Days() const;
  // The rows of one day in the order written; false when the day file is missing or has not the
  // layout of a day file, or the key is no date.
  bool ReadDay(const std::string& strDay, std::vector<LogRow>& vecRows) const;

 private:
  // Which version of a file this store last read or wrote: a file replaced by anyone else has
  // another inode, size or time.
  struct FileStamp {
    bool bExists = false;
    uint64_t qwDevice = 0;
    uint64_t qwInode = 0;
    int64_t qwSize = 0;
    int64_t qwModifiedNs = 0;
    static FileStamp Of(const std::string& strPath);
    bool operator==(const FileStamp& other) const {
      return bExists && other.bExists && qwDevice == other.qwDevice && qwInode == other.qwInode &&
             qwSize == other.qwSize && qwModifiedNs == other.qwModifiedNs;
    }
  };
  struct tagIndexDays {
    FileStamp stamp;
    std::set<std::string> setDays;
  };
  // The day file this store wrote last, which takes the next row of its day in place.
  struct tagDayFile {
    std::string strPath;  // empty: none
    CRowFile::KnownFile stKnown;
  };

  const std::string m_strLogFolder;
  std::mutex m_lock;
  // Under the lock: the days of the index and the day file last written.
  tagIndexDays m_stIndex;
  tagDayFile m_stDay;
};

}  // namespace Orvane
