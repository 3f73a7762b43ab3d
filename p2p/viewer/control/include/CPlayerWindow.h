#pragma once

// One pane of the grid without its widget: while it shows a camera it owns a live player and,
// once the player plays, a PTZ controller; it turns the player's status codes into its texts and
// flags, takes snapshots and starts and stops recordings. Its widget (IPaneView) shows what it
// says and moves the player's posted statuses onto the pane's thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "PaneLayout.h"
#include "WmPhoneRemoteLivePlayer.h"
#include "WmPhoneRemotePTZ.h"

namespace LumiraView {

inline constexpr uint32_t WM_PANE_STATUS = 11024;
inline constexpr int32_t kNoticeTimerId = 20000;
inline constexpr int32_t kNoticeTimerMs = 5000;
// The record indicator: while the record button is on, the player's recording flag is read again
// at every tick and the record button repainted with it.
inline constexpr int32_t kRecordTimerId = 20001;
inline constexpr int32_t kRecordTimerMs = 50;
// The pane's two picture buttons.
inline constexpr int32_t kSnapshotButtonId = 30001;
inline constexpr int32_t kRecordButtonId = 30002;

class IPaneView {
 public:
  virtual ~IPaneView() = default;
  // The video surface handle the pane's player draws into (0: decode without drawing).
  virtual uintptr_t surface() const = 0;
  // The pane's client area.
  virtual PaneRect clientRect() const = 0;
  virtual void showStatusText(const std::string& strText, bool bVisible) = 0;
  // The snapshot notice: the plain text, the link text and the folder the link opens.
  virtual void showNotice(bool bVisible, const std::string& strText, const std::string& strLink,
                          const std::string& strFolder) = 0;
  virtual void startTimer(int32_t iId, int32_t iMilliseconds) = 0;
  virtual void stopTimer(int32_t iId) = 0;
  // Runs the function on the pane's thread later (a posted message); callable from any thread.
  virtual void post(std::function<void()> function) = 0;
  virtual void repaint() = 0;
  // Repaints the record button with the indicator (1 while the player records).
  virtual void showRecordIndicator(int32_t iIndicator) = 0;
  // The snapshot and record buttons: shown while the pane has a live player.
  virtual void showButtons(bool bVisible) = 0;
};

struct PaneStartRequest {
  std::string strDeviceId, strUserName, strPassword, strServerAddress, strDeviceName;
  int32_t iChannel = 0;
  int32_t iPort = 0;
  std::optional<std::string> token;
};

class CPlayerWindow {
 public:
  CPlayerWindow(int32_t iIndex, IPaneView& view, ViewerClock clock = ViewerClock::system());
  ~CPlayerWindow();

  int32_t index() const { return m_iIndex; }
  void setIndex(int32_t iIndex) { m_iIndex = iIndex; }
  int32_t controlId() const { return 10000 + m_iIndex; }
  IPaneView& view() { return m_view; }

  // False when the request names no device, a text does not fit, or the player does not start.
  bool start(const PaneStartRequest& request);
  void stop();
  // A status code of the live player, on the pane's thread.
  void onStatus(int32_t iStatus);
  // Called on the pane's thread when the pane's camera is lost while it played, and when it plays
  // again after such a loss, so that the host learns of it without clicking the pane.
  void setStateChangeHandler(std::function<void(CPlayerWindow&)> handler) { m_fnStateChange = std::move(handler); }
  // Lays the player's display rectangle and the children out again (after a move or a start).
  void layoutChildren();
  void onTimer(int32_t iId);

  // "%s/%s_%s_Cam%02d_<time>.jpg" in the snapshot folder; the player's result, -1 without one.
  int32_t snapshot();
  // 0 started; -1 without player, while recording, or when the recorder does not start; -153
  // when its file cannot be created.
  int32_t startRecord();
  void stopRecord();
  // A click on one of the pane's buttons: 30001 takes a snapshot, 30002 toggles the recording
  // (on: the record start and the indicator timer; off: the recording and the timer stop).
  void onButton(int32_t iControlId);
  bool isRecordButtonOn() const { return m_bRecordButtonOn; }
  int32_t recordIndicator() const { return m_iRecordIndicator; }
  // The text the pane's notice showed for the last recording that failed; empty while none did.
  const std::string& lastRecordFailure() const { return m_strLastRecordFailure; }

  bool isBusy() const { return m_bBusy; }
  bool isPlaying() const { return m_iPlaying != 0; }
  const std::string& deviceId() const { return m_strDeviceId; }
  int32_t channel() const { return m_iChannel; }
  int32_t ptzSpeed() const { return m_iPtzSpeed; }
  const std::string& statusText() const { return m_strStatusText; }
  bool isStatusVisible() const { return m_bStatusVisible; }
  bool isNoticeVisible() const { return m_bNoticeVisible; }
  WmPhoneRemoteLivePlayer* player() { return m_pPlayer.get(); }
  WmPhoneRemotePTZ* ptz();
  PaneRect videoRect() const;

 private:
  void setStatusText(const std::string& strEnglish, bool bVisible);
  void applyStatus(int32_t iStatus);
  void deletePtz();
  void setRecordButtonOff();
  void showRecordFailure(int32_t iFailure);

  int32_t m_iIndex;
  IPaneView& m_view;
  ViewerClock m_clock;
  bool m_bBusy = false;
  std::string m_strDeviceId;
  int32_t m_iChannel = 0;
  int32_t m_iPlaying = 0;
  bool m_bStatusSeen = false;
  int32_t m_iPtzSpeed = 5;
  Technic::DeviceLoginRecord m_login;
  std::unique_ptr<WmPhoneRemoteLivePlayer> m_pPlayer;
  std::unique_ptr<WmPhoneRemotePTZ> m_pPtz;
  std::mutex m_startLock;
  std::mutex m_ptzLock;
  // Statuses still queued from a player that was replaced are dropped by their generation.
  uint64_t m_qwGeneration = 0;
  std::string m_strStatusText;
  bool m_bStatusVisible = false;
  bool m_bNoticeVisible = false;
  bool m_bRecordButtonOn = false;
  int32_t m_iRecordIndicator = 0;
  std::string m_strLastRecordFailure;
  std::function<void(CPlayerWindow&)> m_fnStateChange;
  // The loss of a playing camera was reported; its return will be.
  bool m_bLossReported = false;
};

}  // namespace LumiraView
