#pragma once

// The snapshot viewer's current picture and its steps through the snapshot index: the current day
// (today at every Show), the channel key, the current row (by its endTime) and path. Previous
// walks back through the day's rows and then to the nearest earlier day whose master.xml lists
// the channel; Next walks forward and then to the following day of SnapFileInfo.xml, whether or
// not the channel has snapshots there (a day without its file shows nothing; the next step goes on
// from it). Two rows of equal endTime are one position: the first of them is the one found.

#include <cstdint>
#include <string>

#include "CSnapshotIndex.h"
#include "IClock.h"

namespace Orvane {

class CSnapViewerModel {
 public:
  CSnapViewerModel(const CSnapshotIndex& index, IClock& clock) : m_index(index), m_clock(clock) {}

  // Makes today's newest row of the channel current and shows the path.
  void Show(const std::string& strPath, const std::string& strChannelKey);
  // Shows the path: the current path and the link text "<a>path</a>".
  void ShowPicture(const std::string& strPath);
  // True when another picture is shown.
  bool Previous();
  bool Next();

  const std::string& CurrentPath() const { return m_strPath; }
  const std::string& CurrentDay() const { return m_strDay; }
  int64_t CurrentEndTime() const { return m_qwEndTime; }
  const std::string& LinkText() const { return m_strLinkText; }
  const std::string& ChannelKey() const { return m_strChannelKey; }

 private:
  // The position (from 1) of the current row in the day's rows, or 0.
  std::size_t CurrentPosition(const std::vector<SnapshotRow>& vecRows) const;
  void MakeCurrent(const SnapshotRow& stRow);

  const CSnapshotIndex& m_index;
  IClock& m_clock;
  std::string m_strPath;
  std::string m_strChannelKey;
  std::string m_strDay;
  int64_t m_qwEndTime = -1;
  std::string m_strLinkText;
};

}  // namespace Orvane
