#pragma once

// The names of the store's folders and files, and what the store reads of a file:
//   <root>/dozerezaz2/videos/<YYYYMMDD>/<device key>/channel<NN>/<YYYYMMDD-hhmmss>.mp4
//   <root>/dozerezaz2/images/<device key>/channel<NN>/<YYYYMMDD-hhmmss>.bmp
//   <root>/dozerezaz2/images/<device key>/playback/<YYYYMMDD-hhmmss>.bmp
// with local times and the channel number (index + 1) in two digits. Every path the store makes
// lies below its record root: the device key is the device's MAC text reduced to hexadecimal
// digits and '-', and the other components are numbers.

#include <cstdint>
#include <string>
#include <vector>

#include "NclRecords.h"

namespace NvrStorage {

// The folder and file name of a device: the MAC text with ':' as '-', every character but a
// hexadecimal digit as '_' ("00:1a:2B:3c:4d:5e" gives "00-1a-2B-3c-4d-5e"); "_" for no text.
std::string DeviceKeyOf(const std::string& strMacAddress);

// A time in seconds since 1970 as local calendar fields, and back (mktime; the zone decides
// daylight saving).
NCL::QueryTime LocalTimeOf(int64_t llSeconds);
int64_t SecondsOfLocalTime(const NCL::QueryTime& stTime);
// "%d%02d%02d" and "%d%02d%02d-%02d%02d%02d" of the local time.
std::string DateText(int64_t llSeconds);
std::string DateTimeText(int64_t llSeconds);
// The time a file name starts with ("YYYYMMDD-hhmmss", local); false when it does not.
bool TimeOfFileName(const std::string& strFileName, int64_t& llSeconds);

// A path below a root: the root and the relative part joined by one '/'.
std::string JoinPath(const std::string& strRoot, const std::string& strRelative);
// <root>/dozerezaz2/videos and <root>/dozerezaz2/images/<device key>.
std::string VideosFolderOf(const std::string& strRoot);
std::string ImagesFolderOf(const std::string& strRoot, const std::string& strDeviceKey);
std::string RecordFilePath(const std::string& strRoot, int64_t llStartSeconds,
                           const std::string& strDeviceKey, int32_t nChannelNumber);

// Whether the path lies below one of the roots (lexically, after normalising both).
bool IsUnderRoot(const std::string& strPath, const std::vector<std::string>& vecRoots);
// The channel number of a file in a folder "channel<digits>..." (the digits read as decimal);
// -1 when its folder is named otherwise.
int32_t ChannelNumberOfPath(const std::string& strPath);
// The part of a path after its last '/' (the whole path without one).
std::string FileNameOf(const std::string& strPath);

// What the store reads of a file without following a link: whether it is a regular file, its
// length, when it began (the file system's birth time, else the time its name starts with) and
// its last change. False when the file cannot be asked or no begin time is known.
struct tagFileFacts {
  bool bRegular = false;
  uint64_t qwSize = 0;
  int64_t llBeginSeconds = 0;
  int64_t llModifiedSeconds = 0;
};
bool ReadFileFacts(const std::string& strPath, tagFileFacts& stFacts);
// The begin time rule alone: the birth time when the file system gave one, else the name's.
bool BeginTimeOf(bool bHasBirthTime, int64_t llBirthSeconds, const std::string& strPath,
                 int64_t& llBeginSeconds);

}  // namespace NvrStorage
