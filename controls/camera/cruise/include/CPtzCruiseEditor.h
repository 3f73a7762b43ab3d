#pragma once

// What the PTZ cruise editor does, without a window: the user programs one cruise (a tour of
// preset positions) of a channel point by point. The editor starts with an empty list and does not
// read the cruise back; every point added is sent to the camera at once (command 51 first when
// the list is empty, so that the cruise starts afresh; then point command 53) and listed in a
// read-only two-column grid. Clear erases the cruise on the camera (51, 52, 65) and empties the
// list. UI thread.

#include <cstdint>
#include <functional>
#include <string>

#include "CGridCtrl.h"

namespace NCL {
class Ptz;
}

namespace CameraCruise {

// Sends one PTZ command code with its four arguments; true when the camera took it.
using PtzSender = std::function<bool(uint32_t dwCode, int32_t n1, int32_t n2, int32_t n3, int32_t n4)>;
// The sender over a channel's command object.
PtzSender SenderOf(NCL::Ptz& ptz);

// The command codes the editor sends.
constexpr uint32_t kCruiseStart = 51;
constexpr uint32_t kCruisePoint = 53;
constexpr uint32_t kCruiseEnd = 52;
constexpr uint32_t kCruiseErase = 65;

constexpr int32_t kPresetCount = 128;   // items "1" to "128"
constexpr int32_t kSpeedCount = 10;     // items "1" to "10"
constexpr int32_t kMaxDwellSeconds = 99;

enum class eAddResult {
  eListed,       // sent and listed
  eRefused,      // the camera refused the point (or the fresh start): not listed
  eOutOfRange,   // a preset, dwell time or speed outside the lists: nothing sent
};

class CPtzCruiseEditor {
 public:
  // The grid is the dialog's (or a test's); its host is set before this sets up its columns.
  CPtzCruiseEditor(PtzSender fnSend, int32_t nCruise, CameraGrid::CGridCtrl& grid);

  // Style flags, background and the two text columns (120 px, centred, named by their captions).
  void SetUpGrid(const std::string& strPresetCaption, const std::string& strDwellCaption);

  // The point of the preset item (0 for "1"), the dwell time (0-99 s) and the speed item
  // (0 for "1"). A point the camera refused is not listed, so the list never shows a point the
  // camera does not have.
  eAddResult Add(int32_t nPresetIndex, int32_t nDwellSeconds, int32_t nSpeedIndex);
  // Erases the cruise on the camera and empties the list; false when the camera refused one of
  // the three commands (the list is emptied all the same: the user asked for a new start).
  bool Clear();

  int32_t Cruise() const { return m_nCruise; }
  const CameraGrid::CGridCtrl& Grid() const { return m_grid; }
  // The dwell time of a picker's time of day.
  static int32_t DwellSeconds(int32_t nHour, int32_t nMinute, int32_t nSecond);

 private:
  PtzSender m_fnSend;
  int32_t m_nCruise;
  CameraGrid::CGridCtrl& m_grid;
  std::string m_strPresetCaption;
  std::string m_strDwellCaption;
};

}  // namespace CameraCruise
