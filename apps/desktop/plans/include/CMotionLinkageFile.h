#pragma once

// The motion-alarm linkages config/MotionRecordInfo.xml: root "MotionRecordInfo", one
// "MotionRecord" row per linkage with srcMAC, nSrcDevChannel, endTime (seconds of recording) and
// enable (only the exact text "1" is on), in the order the rows were added. A linkage is named by
// its source (srcMAC as exact text, nSrcDevChannel as a number: a text that is no number counts
// as channel 0). Read afresh for every use and written whole.
//
// Every path is absolute (the program's data root): a path relative to the working directory is
// refused, so a save can never land beside some other program's files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Orvane {

struct LinkageSource {
  std::string strSrcMAC;
  int32_t nSrcDevChannel = 0;
  bool operator==(const LinkageSource& other) const {
    return strSrcMAC == other.strSrcMAC && nSrcDevChannel == other.nSrcDevChannel;
  }
};

struct MotionLinkage {
  std::string strSrcMAC;
  int32_t nSrcDevChannel = 0;
  std::string strEndTime;  // as stored (the list shows it unchanged)
  int32_t nEndTimeSeconds = 0;
  bool bEnabled = false;
  LinkageSource Source() const { return {strSrcMAC, nSrcDevChannel}; }
};

// What a save did, for the caller's alarm subscriptions.
struct LinkageSaveResult {
  bool bSaved = false;
  bool bNewRow = false;            // a row was appended
  std::string strPreviousEnable;   // the updated row's enable text before the save
};

class CMotionLinkageFile {
 public:
  // Every row in file order; false (and no rows) when the file is missing or not well formed.
  static bool Load(const std::string& strPath, std::vector<MotionLinkage>& vecRows);
  // The distinct (srcMAC, nSrcDevChannel) pairs of the enabled rows, in file order.
  static std::vector<std::pair<std::string, int32_t>> EnabledSources(
      const std::vector<MotionLinkage>& vecRows);

  // The end of the linkage editor: the first row of the source gets endTime and enable, or a row
  // is appended when the source has none. A missing file is created; a file that does not parse
  // is moved aside (kept for reading) and a new one started.
  static LinkageSaveResult SaveLinkage(const std::string& strPath, const LinkageSource& stSource,
                                       int32_t nEndTimeSeconds, bool bEnabled);
  // Start (bEnabled) or stop: every row of one of the sources whose enable is not "1" gets "1"
  // (start), or whose enable is "1" gets "0" (stop). vecChanged: the sources of the rows changed,
  // one entry a row. False when the file is missing, does not parse or cannot be written.
  static bool SetEnabled(const std::string& strPath, const std::vector<LinkageSource>& vecSources,
                         bool bEnabled, std::vector<LinkageSource>& vecChanged);
  // Removes every row of one of the sources; vecRemoved as above.
  static bool Remove(const std::string& strPath, const std::vector<LinkageSource>& vecSources,
                     std::vector<LinkageSource>& vecRemoved);
  // The device that names linkages by strOldMAC is now named strNewMAC (a device added by hand,
  // named by its address and port, was given another address or port): every row of the old
  // name, whatever its channel, takes the new one. nChanged: the rows changed. True when done,
  // a missing file included; false when the file does not parse or cannot be written.
  static bool RenameDevice(const std::string& strPath, const std::string& strOldMAC,
                           const std::string& strNewMAC, std::size_t& nChanged);
};

}  // namespace Orvane
