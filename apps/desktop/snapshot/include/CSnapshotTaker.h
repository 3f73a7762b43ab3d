#pragma once

// The control panel's snapshot of a window: the player's BMP picture of the window's port, written
// as <root>/snap/<YYYYMMDD>/<MAC>/<MAC>_<YYYYMMDD>-<hhmmss>-<ms>.bmp (the milliseconds "%3d",
// padded with spaces, as the program's earlier snapshots are named) and entered in the snapshot
// index.
// The root is Config.xml's Path snapPath when it is an absolute folder, else <data root>/config.
// The MAC text comes from the device list (a device added by hand has none: its address stands
// for it); it is reduced to one safe path component before it names a folder or a file.

#include <cstdint>
#include <optional>
#include <string>

#include "CSnapshotIndex.h"
#include "CWindowSlotTable.h"
#include "IClock.h"
#include "IPlayerLibrary.h"

namespace Orvane {

struct SnapshotServices {
  CWindowSlotTable& slots;
  IPlayerLibrary& player;
  IClock& clock;
  CSnapshotIndex& index;
  std::string strDataRoot;
};

// What the notice shows: the picture's path and the channel key (the window index as "%d").
struct SnapshotTaken {
  std::string strPath;
  std::string strChannelKey;
};

class CSnapshotTaker {
 public:
  // The picture buffer handed to the player.
  static constexpr uint32_t kBufferBytes = 19437238;

  explicit CSnapshotTaker(SnapshotServices services) : m_services(std::move(services)) {}

  // Nothing for a window that is not streaming, a picture the player cannot give, or a file
  // that cannot be made; then no index row is made either.
  std::optional<SnapshotTaken> Take(int32_t nWindow);

  // "<MAC>_<YYYYMMDD>-<hhmmss>-<%3d ms>.bmp".
  static std::string FileName(const std::string& strMac, const std::tm& stLocal, int32_t nMilliseconds);
  // The snapshot root of Config.xml, or <data root>/config.
  std::string SnapshotRoot() const { return SnapshotRootOf(m_services.strDataRoot); }
  // The same for any data root (the record player's program folder too).
  static std::string SnapshotRootOf(const std::string& strDataRoot);
  // Writes every byte to the descriptor; false on an error or a write that makes no progress.
  static bool WriteAll(int fd, const uint8_t* pbyData, std::size_t nCount);

 private:
  SnapshotServices m_services;
};

}  // namespace Orvane
