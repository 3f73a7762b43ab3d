#include "CRecordIndex.h"

#include <algorithm>
#include <limits>

#include "StoragePaths.h"

namespace NvrStorage {

void CRecordIndex::Add(RecordIndexEntry stEntry) {
  m_setPaths.insert(stEntry.strPath);
  // A multiset puts an element after the equal ones already there: insertion order is kept.
  m_setEntries.insert(std::move(stEntry));
}

void CRecordIndex::RemoveOldest() {
  const auto it = m_setPaths.find(m_setEntries.begin()->strPath);
  if (it != m_setPaths.end()) m_setPaths.erase(it);
  m_setEntries.erase(m_setEntries.begin());
}

void CRecordIndex::QueryRecordFiles(int32_t nChannel, const NCL::QueryTime& stBegin,
                                    const NCL::QueryTime& stEnd,
                                    std::vector<NCL::PlaybackFileItem>& vecRows) const {
  const int64_t llBegin = SecondsOfLocalTime(stBegin);
  const int64_t llEnd = SecondsOfLocalTime(stEnd);
  for (const RecordIndexEntry& stEntry : m_setEntries) {
    if (ChannelNumberOfPath(stEntry.strPath) != static_cast<int64_t>(nChannel) + 1) continue;
    // Touching ends overlap.
    if (stEntry.llEndSeconds < llBegin || stEntry.llBeginSeconds > llEnd) continue;
    vecRows.push_back(RowOf(stEntry.strPath, 0, stEntry.qwSize, stEntry.llBeginSeconds, stEntry.llEndSeconds));
  }
}

NCL::PlaybackFileItem RowOf(const std::string& strPath, int32_t nKind, uint64_t qwSize,
                            int64_t llBeginSeconds, int64_t llEndSeconds) {
  NCL::PlaybackFileItem stRow;
  stRow.strPath = strPath;
  stRow.nKind = nKind;
  // The row's size field holds 32 bits; a larger file shows the largest size it can.
  stRow.dwSize = static_cast<uint32_t>(std::min<uint64_t>(qwSize, std::numeric_limits<uint32_t>::max()));
  stRow.stBegin = LocalTimeOf(llBeginSeconds);
  stRow.stEnd = LocalTimeOf(llEndSeconds);
  stRow.nLock = 0;
  return stRow;
}

}  // namespace NvrStorage
