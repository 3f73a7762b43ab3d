/*
 * Steps through a channel's snapshots by looking up the current row's end time in the index. Rows
 * are read again at every step, so snapshots added meanwhile are found. Show comes first, as it
 * sets the channel and day from which Previous and Next go on.
 */
#include "CSnapViewerModel.h"

#include <algorithm>

namespace Orvane {

void CSnapViewerModel::Show(const std::string& strPath, const std::string& strChannelKey) {
  m_strChannelKey = strChannelKey;
  m_strDay = DayKey(m_clock.Now());
  const std::vector<SnapshotRow> vecRows = m_index.ChannelRows(m_strDay, m_strChannelKey);
  // The position is the newest row's, whatever picture strPath names. Without rows today, -1
  // stands for no position: Previous then stops at once, while Next tries the following day.
  m_qwEndTime = vecRows.empty() ? -1 : vecRows.back().qwEndTime;
  ShowPicture(strPath);
}

void CSnapViewerModel::ShowPicture(const std::string& strPath) {
  m_strPath = strPath;
  m_strLinkText = "<a>" + strPath + "</a>";
}

std::size_t CSnapViewerModel::CurrentPosition(const std::vector<SnapshotRow>& vecRows) const {
  for (std::size_t i = 0; i < vecRows.size(); ++i) {
    if (vecRows[i].qwEndTime == m_qwEndTime) return i + 1;
  }
  return 0;
}

void CSnapViewerModel::MakeCurrent(const SnapshotRow& stRow) {
  m_qwEndTime = stRow.qwEndTime;
  ShowPicture(stRow.strSnapName);
}

bool CSnapViewerModel::Previous() {
  const std::vector<SnapshotRow> vecRows = m_index.ChannelRows(m_strDay, m_strChannelKey);
  const std::size_t nPosition = CurrentPosition(vecRows);
  if (nPosition == 0) return false;
  if (nPosition >= 2) {
    // Positions count from 1 and indexes from 0, so from position 3 the row before is index 1.
    MakeCurrent(vecRows[nPosition - 2]);
    return true;
  }
  // The first of the day: the nearest earlier day whose master lists the channel.
  const std::vector<std::string> vecDays = m_index.Days();
  const auto itDay = std::find(vecDays.begin(), vecDays.end(), m_strDay);
  if (itDay == vecDays.end()) return false;
  // The reverse iterator starts at the element before itDay: with days A, B, C and C current, the
  // walk visits B and then A.
  for (auto it = std::make_reverse_iterator(itDay); it != vecDays.rend(); ++it) {
    if (!m_index.MasterHasChannel(*it, m_strChannelKey)) continue;
    m_strDay = *it;
    const std::vector<SnapshotRow> vecEarlier = m_index.ChannelRows(m_strDay, m_strChannelKey);
    if (vecEarlier.empty()) return false;
    MakeCurrent(vecEarlier.back());
    return true;
  }
  return false;
}

bool CSnapViewerModel::Next() {
  const std::vector<SnapshotRow> vecRows = m_index.ChannelRows(m_strDay, m_strChannelKey);
  const std::size_t nPosition = CurrentPosition(vecRows);
  if (nPosition != 0 && nPosition < vecRows.size()) {
    // From position 2 of 5 this takes index 2, the third row.
    MakeCurrent(vecRows[nPosition]);
    return true;
  }
  // The last of the day (or no row of it): the following day of the day list, whatever it holds.
  const std::vector<std::string> vecDays = m_index.Days();
  const auto itDay = std::find(vecDays.begin(), vecDays.end(), m_strDay);
  if (itDay == vecDays.end() || itDay + 1 == vecDays.end()) return false;
  m_strDay = *(itDay + 1);
  const std::vector<SnapshotRow> vecFollowing = m_index.ChannelRows(m_strDay, m_strChannelKey);
  if (vecFollowing.empty()) return false;
  MakeCurrent(vecFollowing.front());
  return true;
}

}  // namespace Orvane
