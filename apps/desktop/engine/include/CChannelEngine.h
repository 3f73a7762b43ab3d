#pragma once

// The channel engine: connects a window slot to its device through the protocol adapter Brevan
// (or the window's P2P channel) and keeps it connected. A connect opens the window's player port,
// logs in (one login per device for the multi-channel types, counted by its windows), subscribes
// the login's link events and sets the device clock once per login, connects and starts the main
// and the sub stream, and feeds the player: the main stream's frames also go to the window's
// record queue while it records. A window shows its sub stream from its first frame after a connect; switching it
// to the other stream holds that window's player feed back until the other stream's next key
// frame, which is fed once (every window has its own switch state). A device without a sub stream
// (an ONVIF camera with one profile) shows its main stream: the sub stream's failure closes only
// the sub stream, and the program's log says so once per window. Link loss closes and indexes
// the recordings of the login's windows and link return sets the clock again; one device log row
// per window and change (a login whose streams each report the same loss writes one row).
//
// The frame watch: every stream frame counts; a pass a second (the clock thread's) finds the
// windows whose streams are open and that had no frame for kQuietPasses passes, and marks them
// "no signal" with the reconnect countdown shown. A window's picture is live only from a frame
// on: after a connect and after a link back it awaits one, and its first frame marks it live and
// streaming. The countdown's reconnect of a window that has a login but no picture closes it and
// connects it anew. P2P windows are watched alike: their channel's link up awaits a frame, their
// fed frames count, and the countdown's reconnect of one whose channel is up without frames
// stops the channel and starts it again.
//
// Threads: ConnectWindow runs on the window's reconnect thread (CReconnectWorker); the stream
// callbacks on the adapter's media threads; the link event callback on its event threads;
// everything else on the caller's thread. Observer calls are made without engine locks held.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "CAlarmRecording.h"
#include "CLocalRecording.h"
#include "CLogStore.h"
#include "CReconnectWorker.h"
#include "CRuntimeSettings.h"
#include "CWindowSlotTable.h"
#include "ClientApiTypes.h"
#include "IClock.h"
#include "IEngineObserver.h"
#include "IP2PPath.h"
#include "IPlayerLibrary.h"

namespace Orvane {

class CChannelEngine {
 public:
  static constexpr uint32_t kLinkEventMask = 6;
  static constexpr int32_t kEventLinkLost = 2;
  static constexpr int32_t kEventLinkBack = 4;
  static constexpr uint32_t kClockSetCommand = 112;

  struct Services {
    CWindowSlotTable& slots;
    CRuntimeSettings& settings;
    IClock& clock;
    IPlayerLibrary& player;
    IEngineObserver& observer;
    CLogStore& deviceLog;
    CLocalRecording& recording;
    CAlarmRecording& alarms;
    const std::atomic<bool>& bStopping;
  };

  CChannelEngine(Services services, uint32_t dwReconnectSpacingMs);
  ~CChannelEngine();
  CChannelEngine(const CChannelEngine&) = delete;
  CChannelEngine& operator=(const CChannelEngine&) = delete;

  // The P2P manager's path for windows with nPort 0 to 15 (none: their connect fails).
  void SetP2PPath(IP2PPath* pPath) { m_pP2PPath.store(pPath); }

  // Frame watch passes without a frame after which a window with open streams has no signal.
  static constexpr int32_t kQuietPasses = 5;

  void StartReconnectWorker();
  // Ends the reconnect worker and waits for the attempts under way.
  void StopReconnectWorker();

  // The whole connect of one window from its slot. 0, or -1 on failure.
  int32_t ConnectWindow(int32_t nWindow);
  // Starts one connect attempt for the window unless one is queued or running.
  void StartReconnect(int32_t nWindow);
  bool IsReconnecting(int32_t nWindow) const { return m_reconnect.IsActive(nWindow); }
  bool WaitReconnectsIdle(uint32_t dwTimeoutMs) const { return m_reconnect.WaitIdle(dwTimeoutMs); }
  // Closes the window's adapter streams, its share of the login and its player port.
  void CloseWindowStream(int32_t nWindow);
  // Closes a window of either path: a P2P window's channel and player port, or the above.
  void CloseWindow(int32_t nWindow);

  // The switch protocol of the window commands and the video window.
  void ShowMainStream(int32_t nWindow);
  void ShowSubStream(int32_t nWindow);
  bool IsSubShown(int32_t nWindow) const;
  // The device gave the window no sub stream: it shows its main stream.
  bool HasNoSubStream(int32_t nWindow) const;

  // One pass of the frame watch (the clock thread's, once a second; tests run their own).
  void FrameWatchPass();
  int32_t Picture(int32_t nWindow) const;
  // Stream frames with data that reached the window since the engine was made (both streams,
  // and the frames fed from outside the adapter); wraps at 2^32.
  uint32_t FramesArrived(int32_t nWindow) const;

  // The clock record (block 112) of the local time to every login once.
  void SyncAllClocks();
  // One pass of the clock sync thread at the clock's time: syncs when the configured time of day
  // was reached since the previous pass (so a pass that misses the exact second still syncs, once
  // a day). True when it synced.
  bool ClockSyncPass();

  // Frames of a window from outside the adapter (the P2P listeners): queued for the record
  // writer, or fed to the player; a fed frame counts for the frame watch as a stream frame does.
  void QueueFrame(int32_t nWindow, int32_t nSource, const uint8_t* pbyData, uint32_t dwLength,
                  int32_t nFrameType);
  void FeedPlayer(int32_t nWindow, const uint8_t* pbyData, uint32_t dwLength);
  // A P2P window's channel link came up (its picture awaits the first frame, and the frame
  // watch marks it when none comes) or went down (its picture is lost).
  void OnP2PLink(int32_t nWindow, bool bUp);

  bool IsConnectedMark(int32_t nWindow) const;
  void SetLinkStatus(int32_t nWindow, int32_t nStatus);
  // The clock record of a local time.
  static void BuildClockRecord(int64_t qwTime, CfgInfoBuffer& stBuffer);

  // The adapter callbacks (user data: the window's context, or the engine for events).
  static int32_t MainStreamCallBack(int32_t hStream, const MediaFrameInformation* pFrame, void* pUser);
  static int32_t SubStreamCallBack(int32_t hStream, const MediaFrameInformation* pFrame, void* pUser);
  static int32_t LinkEventCallBack(int32_t hUser, uint32_t dwEvent, uint32_t dwParam1,
                                   uint32_t dwParam2, uint32_t dwParam3, void* pUser);

 private:
  struct WindowContext {
    CChannelEngine* pEngine = nullptr;
    int32_t nWindow = -1;
  };
  // One word per window: the switch state (low byte: 0 none, 1 to main, 2 to sub) and whether the
  // sub stream is shown (bit 8), read and changed as one value so that a callback never sees a
  // new "shown" with an old switch state.
  static constexpr uint32_t kSubShownBit = 0x100;
  static constexpr uint32_t kSwitchMask = 0xFF;

  int32_t ConnectAdapter(int32_t nWindow, const ChannelRecord& stSlot);
  int32_t ConnectP2P(int32_t nWindow, const ChannelRecord& stSlot);
  // Logs in (or shares a login); the handle, or the failure's status and -1.
  int32_t Login(int32_t nWindow, const ChannelRecord& stSlot, bool& bNewLogin);
  int32_t StepFailure(int32_t nWindow);
  void FailBeforeLogin(int32_t nWindow, int32_t nStatus);
  void CommonEnd(int32_t nWindow, bool bSubShown = true);
  // The sub stream failed while the main stream works: close the sub stream, show the main one.
  void DropSubStream(int32_t nWindow, const ChannelRecord& stSlot);
  void SetPicture(int32_t nWindow, ePicture eNew);
  // A frame of the window arrived (media threads): counts it, and marks the picture live.
  void OnFrameArrived(int32_t nWindow);
  void SetConnectedMark(int32_t nWindow, bool bConnected);
  void SendClock(int32_t hLogin);
  void OnMainFrame(int32_t nWindow, int32_t hStream, const MediaFrameInformation& stFrame);
  void OnSubFrame(int32_t nWindow, const MediaFrameInformation& stFrame);
  void OnLinkEvent(int32_t hLogin, uint32_t dwEvent);

  Services m_services;
  std::atomic<IP2PPath*> m_pP2PPath{nullptr};
  std::array<WindowContext, kWindowCount> m_aContexts;
  std::array<std::atomic<uint32_t>, kWindowCount> m_adwView;
  std::array<std::atomic<bool>, kWindowCount> m_abConnected;
  // The reason of the last failed login that was logged, plus one (0: none since the last login).
  std::array<std::atomic<int32_t>, kWindowCount> m_anLoggedFailure{};
  std::atomic<int64_t> m_qwLastClockCheck{0};
  std::array<std::atomic<int32_t>, kWindowCount> m_anPicture{};
  // Frames arrived, and changes of the picture's state: either starts the frame watch's quiet
  // time anew.
  std::array<std::atomic<uint32_t>, kWindowCount> m_adwFrames{};
  std::array<std::atomic<uint32_t>, kWindowCount> m_adwChanges{};
  std::array<std::atomic<bool>, kWindowCount> m_abNoSub{};
  std::array<std::atomic<bool>, kWindowCount> m_abNoSubLogged{};
  // The window's login reported its link lost and not yet back.
  std::array<std::atomic<bool>, kWindowCount> m_abLinkLost{};
  // The frame watch's own: the frames and changes seen at the last pass and the quiet passes since.
  std::mutex m_watchLock;
  std::array<uint32_t, kWindowCount> m_adwWatchSeen{};
  std::array<int32_t, kWindowCount> m_anQuiet{};
  CReconnectWorker m_reconnect;
};

}  // namespace Orvane
