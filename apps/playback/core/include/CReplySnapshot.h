#pragma once

// The control bar's snapshot of the selected pane: the player's BMP picture of the pane's port,
// written as <root>/replysnap/<YYYYMMDD>/<MAC>/<MAC>_<port>-<hhmmss>-<%3d ms>.bmp and then entered
// in the player's own snapshot index (<program folder>/config/db/replysnap). The root is
// Config.xml's Path snapPath when it is an absolute folder, else <program folder>/config. The MAC
// comes from the record index: it is reduced to one safe path component before it names a folder
// or a file. The file is written whole before its index row; a failed write leaves neither.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "CPlaybackEngine.h"
#include "CSnapshotIndex.h"
#include "IClock.h"

namespace Ostrel {

// What the tip and the viewer show: the picture's path and the channel text (the port as "%d").
struct ReplySnapshotTaken {
  std::string strPath;
  std::string strChannel;
};

// What a snapshot of a pane takes: the player port shown in it and its entry's device MAC.
struct SnapshotTarget {
  int32_t nPort = -1;
  std::string strDeviceMAC;
};

// The port of the video window and its active, open entry; nothing for a window without one.
std::optional<SnapshotTarget> SnapshotTargetOf(const CPlaybackEngine& engine, int nWindow);

class CReplySnapshot {
 public:
  // The picture buffer handed to the player (a 2048 x 1536 picture of 24 bits and its headers).
  static constexpr uint32_t kBufferBytes = 9437238;

  // MP4Play_SnapBMP's form: port, buffer, in/out size, width, height, bits per pixel.
  using SnapFunction = std::function<int32_t(int32_t, uint8_t*, uint32_t*, int32_t*, int32_t*, int32_t*)>;

  CReplySnapshot(std::string strProgramFolder, SnapFunction fnSnap, Orvane::IClock& clock);

  // Nothing when the player gives no picture or the file cannot be written whole.
  std::optional<ReplySnapshotTaken> Take(int32_t nPort, const std::string& strDeviceMAC);

  // "<MAC>_<port>-<hhmmss>-<%3d ms>.bmp".
  static std::string FileName(const std::string& strMac, int32_t nPort, const std::tm& stLocal,
                              int32_t nMilliseconds);
  // The snapshot root of Config.xml, or <program folder>/config.
  std::string SnapshotRoot() const;
  Orvane::CSnapshotIndex& Index() { return m_index; }

 private:
  std::string m_strProgramFolder;
  SnapFunction m_fnSnap;
  Orvane::IClock& m_clock;
  Orvane::CSnapshotIndex m_index;
};

}  // namespace Ostrel
