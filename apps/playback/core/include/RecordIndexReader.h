#pragma once

// Reads the record index the desktop program writes under config/db/record (see CRecordIndex):
// the recorded days, the channels of a day in order of first appearance, and the files of one
// channel of a day. Missing or unreadable files count as having no rows.

#include <cstdint>
#include <string>
#include <vector>

namespace Ostrel {

struct IndexRow {
  int64_t m_qwStart = 0;  // seconds since 1970 (UTC)
  int64_t m_qwEnd = 0;
  std::string m_strDeviceMAC;
  std::string m_strChannel;
  std::string m_strRecordName;
  int32_t m_nRecordType = 0;
};

class CRecordIndexReader {
 public:
  // strIndexFolder: <data root>/config/db/record.
  explicit CRecordIndexReader(std::string strIndexFolder);

  // The dates ("YYYYMMDD") of RecordFileInfo.xml in file order.
  std::vector<std::string> Days() const;
  bool HasDay(const std::string& strDay) const;
  // The distinct channel texts of the day's master.xml in order of first appearance. Only
  // decimal channel texts are taken: the text names the channel's index file.
  std::vector<std::string> Channels(const std::string& strDay) const;
  // The startTime of master.xml's first row; false when it has none.
  bool FirstStart(const std::string& strDay, int64_t* pqwStart) const;
  // The rows of one channel of the day, sorted by startTime (the writer appends in the order
  // files finish, which is not the order they started); a row whose start lies after its end has
  // the two swapped.
  std::vector<IndexRow> ChannelRows(const std::string& strDay, const std::string& strChannel) const;

  const std::string& Folder() const { return m_strFolder; }

 private:
  std::string m_strFolder;
};

// "YYYYMMDD" of a date.
std::string DayKey(int nYear, int nMonth, int nDay);

}  // namespace Ostrel
