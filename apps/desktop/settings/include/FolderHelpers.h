#pragma once

// Folder and time helpers shared by the logs, the record index, the recording code and the log
// query.

#include <cstdint>
#include <string>

namespace Orvane {

// True exactly when the path names an existing folder (a link to a folder counts as what it
// names).
bool FolderExist(const std::string& strPath);
// Creates the one folder named by the path (the parent must exist); true when it was created.
bool CreateFolder(const std::string& strPath);
// Creates every missing level of an absolute path, one level at a time; true when the folder
// exists afterwards.
bool CreateFolders(const std::string& strPath);

// Seconds since 1970-01-01 00:00 UTC of a local date and time (month 1 to 12); the day of the
// week is not used. The time zone's own rules say whether daylight saving applies on that date,
// since the times it is compared with (log rows, record index) are UTC: a summer date of a zone
// with daylight saving is taken as summer time. A time the conversion cannot represent, or one
// before 1970-01-01 00:00 UTC, gives -1.
int64_t SystemTimeToTime64(int nYear, int nMonth, int nDayOfWeek, int nDay, int nHour,
                           int nMinute, int nSecond);

}  // namespace Orvane
