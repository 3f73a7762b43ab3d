#pragma once

// The snapshot index: XML files under <data root>/config/db/snap (or another tree), each the UTF-8 declaration, CR LF
// and the root SnapFileInfo, rewritten whole:
//   SnapFileInfo.xml           one RowData (date) per day with snapshots, in the order the days
//                              first occur
//   <day>/master.xml           one RowData (startTime, deviceMAC, deviceip, channel, snapName) per
//                              channel key with snapshots that day, written with its first one
//   <day>/<channel key>.xml    one RowData (startTime, endTime, deviceMAC, deviceip, channel,
//                              snapName) per snapshot, in the order they are taken
// startTime is seconds since 1970, endTime the same moment in milliseconds; the day is the local
// date of startTime ("%d%02d%02d"). A missing or unreadable file reads as empty. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane {

struct SnapshotRow {
  int64_t qwStartTime = 0;
  int64_t qwEndTime = 0;
  std::string strDeviceMAC;
  std::string strDeviceIp;
  std::string strChannel;
  std::string strSnapName;
};

class CSnapshotIndex {
 public:
  // The index of the data root's config folder, in config/db/<strTree> (the record player keeps
  // its own tree, "replysnap").
  explicit CSnapshotIndex(const std::string& strDataRoot, const std::string& strTree = "snap");

  const std::string& Folder() const { return m_strFolder; }
  // Creates config/db, config/db/snap and an empty SnapFileInfo.xml where they are missing.
  void InitSnapshotIndex();
  // Enters one snapshot (its day row, the day folder, the master row of a channel's first
  // snapshot of the day, the channel row).
  void AddSnapshotIndexRow(int64_t qwStartTime, int64_t qwEndTime, const std::string& strDeviceMAC,
                           const std::string& strDeviceIp, const std::string& strChannelKey,
                           const std::string& strSnapName);

  // The days of SnapFileInfo.xml in file order.
  std::vector<std::string> Days() const;
  // The rows of a channel key's file of a day, in file order.
  std::vector<SnapshotRow> ChannelRows(const std::string& strDay, const std::string& strChannelKey) const;
  // True when the day's master.xml has a row of the channel key.
  bool MasterHasChannel(const std::string& strDay, const std::string& strChannelKey) const;

 private:
  std::string DayPath(const std::string& strDay, const std::string& strName) const;

  const std::string m_strFolder;
};

}  // namespace Orvane
