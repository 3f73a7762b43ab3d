#pragma once

// The in-memory index of a device's record files, ordered by begin time (files that begin in the
// same second stay in the order they were added), and the search of a channel's files in it. Not
// locked: StorageManager holds it under its index lock.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "NclRecords.h"

namespace NvrStorage {

struct RecordIndexEntry {
  std::string strPath;  // '/' separated
  uint64_t qwSize = 0;
  int64_t llBeginSeconds = 0;  // seconds since 1970, shown in local time
  int64_t llEndSeconds = 0;
};

class CRecordIndex {
 public:
  void Add(RecordIndexEntry stEntry);
  bool Empty() const { return m_setEntries.empty(); }
  std::size_t Size() const { return m_setEntries.size(); }
  void Clear() {
    m_setEntries.clear();
    m_setPaths.clear();
  }
  void Swap(CRecordIndex& other) {
    m_setEntries.swap(other.m_setEntries);
    m_setPaths.swap(other.m_setPaths);
  }
  bool HasPath(const std::string& strPath) const { return m_setPaths.count(strPath) != 0; }

  // The entry with the smallest begin (the first added of equal ones); the index must not be
  // empty.
  const RecordIndexEntry& Oldest() const { return *m_setEntries.begin(); }
  void RemoveOldest();

  // Appends a row (kind 0, lock 0) for every file of the channel (0-based index: the folder
  // "channel<index + 1>") that overlaps [begin, end], both ends included, in begin order.
  void QueryRecordFiles(int32_t nChannel, const NCL::QueryTime& stBegin, const NCL::QueryTime& stEnd,
                        std::vector<NCL::PlaybackFileItem>& vecRows) const;

  std::vector<RecordIndexEntry> Entries() const {
    return std::vector<RecordIndexEntry>(m_setEntries.begin(), m_setEntries.end());
  }

 private:
  struct tagByBegin {
    bool operator()(const RecordIndexEntry& a, const RecordIndexEntry& b) const {
      return a.llBeginSeconds < b.llBeginSeconds;
    }
  };
  std::multiset<RecordIndexEntry, tagByBegin> m_setEntries;
  std::multiset<std::string> m_setPaths;
};

// A row of a search result for a file.
NCL::PlaybackFileItem RowOf(const std::string& strPath, int32_t nKind, uint64_t qwSize,
                            int64_t llBeginSeconds, int64_t llEndSeconds);

}  // namespace NvrStorage
