#pragma once

// The PTZ panel without its window: the bound channel's PTZ object and whether the user may
// steer it (right 8), the action buttons (direction pad with a latching centre, zoom, focus,
// iris) with the current speed 0..10, the function switches, presets 1..256 and the pattern
// recording toggle. Command results are ignored except for the pattern toggle. UI thread.

#include <cstdint>
#include <string_view>

namespace NCL {
class Ptz;
}

namespace NvrShell {

class CPtzController {
 public:
  // Binds the channel's PTZ (or null). Answers whether the panel is enabled: a PTZ whose channel
  // the user holds right 8 on. The selections reset; the speed stays.
  bool SetPtz(NCL::Ptz* pPtz, int32_t nChannel);
  NCL::Ptz* BoundPtz() const { return m_pPtz; }
  bool IsEnabled() const { return m_bEnabled; }

  // Press and release of an action button (1200 left, 1201 up, 1202 right, 1203 down, 1204
  // centre, 1216/1217 zoom, 1218/1219 focus, 1220/1221 iris). The centre latches: its first
  // press starts, its release sends nothing, the next press stops.
  void Press(int32_t nId);
  void Release(int32_t nId);
  bool IsCentreLatched() const { return m_bCentreLatched; }

  // Speed buttons 1205..1215 give speeds 0..10.
  void SetSpeedButton(int32_t nId);
  int32_t Speed() const { return m_nSpeed; }

  // Function 0 OSD, 1 wiper, 2 auto scan.
  void SwitchFunction(int32_t nIndex, bool bOn);
  // 1224 (the pencil) sets the preset (40), 1225 (the eye) goes to it (42). False (nothing
  // sent) for a number text whose leading digits are not 1..256: the panel shows the range.
  bool PresetButton(int32_t nId, std::string_view strNumber);
  // 1230: starts the pattern's recording, or ends it while one runs; 1231 and 1232 run and stop
  // it. Whether the pattern list is enabled (no recording) afterwards.
  bool PatternButton(int32_t nId, int32_t nPattern);
  bool IsRecordingPattern() const { return m_bRecordingPattern; }
  // 1228 runs the sequence (0 for the first of the list), 1229 stops it. 1227 sends nothing and
  // answers false: sequences are set up on the device, and the panel tells the user so.
  bool SequenceButton(int32_t nId, int32_t nSequence);

 private:
  void Action(int32_t nId, bool bStart);

  NCL::Ptz* m_pPtz = nullptr;
  bool m_bEnabled = false;
  int32_t m_nSpeed = 5;
  bool m_bCentreLatched = false;
  bool m_bRecordingPattern = false;
};

}  // namespace NvrShell
