#pragma once

// The weekly record plans config/RecordTimeInfo.xml: root "RecordTimeInfo", one "RecordTime" row
// per plan with MAC, name, nDevChannel, enable ("1" = on) and time, the Base64 text of the
// 336-byte week grid (index day of week x 48 + half hour, 0 = Sunday 00:00); in the file every 0
// of the grid is stored as 2, which readers turn back into 0. A row belongs to the first window
// whose MAC (exact text) and nDevChannel equal its own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvane {

struct RecordPlanEntry {
  static constexpr std::size_t kSlots = 336;
  std::string strMAC;
  std::string strName;
  int32_t nDevChannel = 0;
  std::string strEnable;
  std::array<uint8_t, kSlots> abyGrid{};  // 1 = record in that half hour

  // The slot of a local time: day of week x 48 + hour x 2 + (1 from minute 30 on).
  static std::size_t SlotOf(int nDayOfWeek, int nHour, int nMinute);
  bool IsEnabled() const { return strEnable == "1"; }
};

class CRecordPlanFile {
 public:
  // Every row in file order; an empty list when the file is missing or not well formed. A time
  // text that is not whole groups of four decodes nothing; a longer one decodes 336 bytes.
  static std::vector<RecordPlanEntry> Load(const std::string& strPath);
  // Rewrites the whole file from the rows, in their order: enable as "1" or "0", the grid with
  // every 0 stored as 2 (the encoding stops at a zero byte) as 448 Base64 characters. False when
  // the file cannot be written.
  static bool Save(const std::string& strPath, const std::vector<RecordPlanEntry>& vecPlans);
  // Removes the first row with that MAC and nDevChannel and saves the file; false when there was
  // no such row or the file could not be read or written.
  static bool RemoveFirstRow(const std::string& strPath, const std::string& strMAC,
                             int32_t nDevChannel);
  // The device that names plans by strOldMAC is now named strNewMAC (a device added by hand,
  // named by its address and port, was given another address or port): every row of the old
  // name, whatever its channel, takes the new one, and nothing else of the file changes.
  // nChanged: the rows changed. True when done, a missing file included; false when the file
  // does not parse or cannot be written.
  static bool RenameDevice(const std::string& strPath, const std::string& strOldMAC,
                           const std::string& strNewMAC, std::size_t& nChanged);
};

}  // namespace Orvane
