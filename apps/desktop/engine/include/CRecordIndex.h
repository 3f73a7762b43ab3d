#pragma once

// The record index under config/db/record of the data root, the list by which the record player
// finds recordings:
//   RecordFileInfo.xml      root RecordFileInfo, RowData date="YYYYMMDD" per day with entries
//   YYYYMMDD/master.xml     root RecordFileInfo, RowData per file of the day, all windows:
//                           startTime deviceMAC deviceid channel recordDiskName recordName
//                           recordType
//   YYYYMMDD/<window>.xml   the same rows of one window, with endTime after startTime
// A file whose end lies on another local date than its start is entered under both days. Rows are
// appended in the order written; readers sort by startTime. A day file takes its rows in place,
// before its closing tag, once this index has written it in this run; the first time (and after
// anyone else rewrote it) it is loaded whole, which repairs a file whose last entry a power cut
// cut short, and written whole (CRowFile).
//
// Finished files are queued (PushRecordFileItem) and written by the index thread, which takes the
// whole queue under the queue lock and writes it outside that lock under the file lock, loading
// and saving each file it touches once per batch; producers never wait for a disk write. While the
// program exits (AppExiting) an item is written at once by its caller. Old-record deletion and the
// day-folder registry take the file lock too (WithFileLock).
//
// The files being recorded are listed in OpenRecordFiles.xml beside the index (root
// OpenRecordFiles, one RowData per file with the index's attributes but endTime) from the moment
// they are made until their entry is written. A program that ended without closing its files (a
// crash, a kill) leaves them listed, and the next start enters them (RecoverOpenFiles) with the
// length of the media they hold as their length (their frames' time stamps; the time of their
// last write only where no frame can be read), so that no recording stays unknown to the record player
// and to the deletion of old recordings.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CRecordIndexUpkeep.h"
#include "RecordFileItem.h"

namespace Orvane {

// A day file of the index as the index last wrote it: the file (device and inode) and its length.
using KnownIndexFile = CRowFile::KnownFile;

class CRecordIndex {
 public:
  CRecordIndex(CRecordIndexUpkeep& upkeep, const std::atomic<bool>& bAppExiting);

  // Queues the item, or writes it at once while the program exits.
  void AddRecordFileItem(const RecordFileItem& stItem);
  void PushRecordFileItem(const RecordFileItem& stItem);
  // Writes items into the index files under the file lock.
  void WriteRecordIndex(const std::vector<RecordFileItem>& vecItems);
  // One pass of the index thread: writes everything queued; the number of items written.
  std::size_t DrainOnce();
  std::size_t Pending() const;
  // Makes sure the index files exist (InitRecordIndexFiles), under the file lock.
  void EnsureFiles();
  // Appends a day folder to RecordDirInfo.xml under the file lock.
  void AddRecordDirEntry(const std::string& strDate, const std::string& strDirName);
  // A record file was made: it is listed as open until its entry is written.
  void NoteFileOpened(const RecordFileItem& stItem);
  // A record file was removed before it held a frame: it is no longer listed as open.
  void ForgetOpenFile(const std::string& strRecordName);
  // At start: enters the files a previous run left open (those still on disk and not entered
  // yet) and empties the list. The number entered.
  std::size_t RecoverOpenFiles();

  template <typename TFunction>
  auto WithFileLock(TFunction fnWork) {
    std::lock_guard<std::mutex> guard(m_lockFiles);
    return fnWork();
  }

  CRecordIndexUpkeep& Upkeep() { return m_upkeep; }

 private:
  void WriteLocked(const std::vector<RecordFileItem>& vecItems);
  void RemoveOpenRowsLocked(const std::set<std::string>& setNames);
  std::string OpenListPath() const;

  CRecordIndexUpkeep& m_upkeep;
  const std::atomic<bool>& m_bAppExiting;
  mutable std::mutex m_lockQueue;
  std::vector<RecordFileItem> m_vecQueue;
  std::mutex m_lockFiles;
  // Under the file lock: the day files this index wrote in this run, which take rows in place,
  // and the index files that could not be read, each logged once.
  std::map<std::string, KnownIndexFile> m_mapKnownFiles;
  std::set<std::string> m_setUnusableLogged;
};

}  // namespace Orvane
