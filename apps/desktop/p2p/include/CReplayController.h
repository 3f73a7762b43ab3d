#pragma once

// The remote replay dialog without widgets: it opens the replay's player port on the picture area
// and starts the replay channel for the window's device channel, searches the device's recordings
// by date, hour and record type, lists the recordings found, and plays the chosen one with pause,
// continue, stop and a seek slider. Every call runs on the UI thread; found recordings reach it
// there (AddFile) from the replay listener's sink, and so does the playback's place (OnPlayTime).
//
// The slider follows the playback, so that the user sees where in the recording it is and seeks
// from there: its position is the time of the frames the device plays (milliseconds from the start
// of the recording, the scale of a seek), except while the user holds it.
//
// The replay has a player port of its own (DataSourceReplay::kReplayPort), so that playing a
// recording never takes over the port of video window 63.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DataSourceReplay.h"
#include "IPlayerLibrary.h"
#include "VexoChannel.h"

namespace Orvane {

struct ReplayTarget {
  std::string strDeviceId;
  std::string strUserName;
  std::string strPassword;
  int32_t nChannel = 0;  // nPort of the window
};

struct ReplayDate {
  int32_t nYear = 0;
  int32_t nMonth = 0;
  int32_t nDay = 0;
};

struct ReplayRow {
  int32_t nOrder = 0;  // row index + 1
  std::string strName;
  std::string strTypeText;
  int32_t nLengthSeconds = 0;
};

class CReplayController {
 public:
  // The record type combo box: item, text and the type value sent and listed.
  static constexpr std::array<int32_t, 5> kTypeValues = {255, 4, 8, 2, 1};
  static constexpr std::array<const char*, 5> kTypeTextIds = {
      "IDS_RECORD_FULL", "IDS_RECORD_NORMAL", "IDS_RECORD_MANUAL", "IDS_RECORD_MOTION", "IDS_RECORD_ALARM"};
  // Replay channel control codes.
  static constexpr int32_t kCodePause = 2;
  static constexpr int32_t kCodeContinue = 3;
  static constexpr int32_t kCodeStop = 4;
  static constexpr int32_t kCodeSeek = 7;

  using TextLookup = std::function<std::string(const std::string& strId)>;

  CReplayController(std::shared_ptr<VexoChannel> pChannel, IPlayerLibrary& player, TextLookup fnText,
                    ReplayTarget stTarget);

  // The player port on the picture area (closed again when it cannot play there; the channel
  // starts all the same), then the replay channel's meta data and start.
  void Open(uintptr_t hSurface);
  // Closes the port and stops the channel.
  void Close();

  // Clears the list and searches start hour:00:00 to end hour:59:59 of the channel for the type
  // of the combo box item.
  void Search(const ReplayDate& stStart, int32_t nStartHour, const ReplayDate& stEnd, int32_t nEndHour,
              int32_t nTypeItem);
  // One recording the search found: appended as the next row.
  void AddFile(const RemoteFile& stFile);
  // Plays the selected row (-1: none, then false with the message text); the slider's range
  // becomes 0 to the row's length and the length label its "%02d:%02d:%02d".
  bool Play(int32_t nSelectedRow, std::string& strMessage);
  void Pause();
  void Continue();
  void Stop();
  // The slider was released at the position (seconds): a seek to position x 1000 ms.
  void SeekReleased(int32_t nPosition);
  // The user took hold of the slider: the playback does not move it until it is released.
  void SliderPressed();
  // The playback reached the time (ms): the slider's position becomes its whole seconds, within 0
  // and the length, with its "%02d:%02d:%02d". False when nothing changes: no recording plays
  // (before play, after stop), the user holds the slider, or it is the same second.
  bool OnPlayTime(uint32_t dwTimeMs);

  const std::vector<ReplayRow>& Rows() const { return m_vecRows; }
  int32_t SliderMaximum() const { return m_nSliderMaximum; }
  const std::string& LengthText() const { return m_strLengthText; }
  int32_t Position() const { return m_nPosition; }
  const std::string& PositionText() const { return m_strPositionText; }
  std::string TypeText(int32_t nType) const;
  const ReplayTarget& Target() const { return m_stTarget; }

  // The length in seconds of a recording from its start to its end time of day (past midnight
  // when the end hour is below the start hour).
  static int32_t LengthSeconds(int32_t nStartHour, int32_t nStartMinute, int32_t nStartSecond,
                               int32_t nEndHour, int32_t nEndMinute, int32_t nEndSecond);

 private:
  void Control(int32_t nCode, int32_t a);
  void SetPosition(int32_t nSeconds);
  static std::string ClockText(int32_t nSeconds);

  std::shared_ptr<VexoChannel> m_pChannel;
  IPlayerLibrary& m_player;
  TextLookup m_fnText;
  ReplayTarget m_stTarget;
  std::vector<ReplayRow> m_vecRows;
  int32_t m_nSliderMaximum = 0;
  std::string m_strLengthText = "00:00:00";
  bool m_bPlaying = false;
  bool m_bSliderHeld = false;
  int32_t m_nPosition = 0;
  std::string m_strPositionText = "00:00:00";
};

}  // namespace Orvane
