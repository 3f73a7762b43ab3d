#pragma once

// The status bar without its window: the device's user events (alarms, connection lost and back)
// through one subscription, the alarm line and its texts, and the reboot and clear-alarm links.
//
// The unit's event callback reaches the bar only through the one current controller, looked up
// and used under one lock that UnSubscribeEvent also takes, so an event never reaches a bar that
// is gone. Alarms wait in a bounded queue and are shown in order, one per blink cycle, instead of
// one chosen at random with the others dropped. The blink cycle (1 s blank, 4 s text) is driven
// by the window's timer on the UI thread, so no worker thread posts to the window.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace NCL {
class DVSADevice;
}

namespace NvrShell {

class CStatusBarController {
 public:
  static constexpr std::size_t kMaxPendingAlarms = 64;
  // The text of a language key (any thread).
  using TextLookup = std::function<std::string(const char* pszKey)>;
  // Called on the unit's thread when the connection came back (the window posts 1125).
  using RecoveredSink = std::function<void()>;

  explicit CStatusBarController(TextLookup fnText);
  ~CStatusBarController();

  // Binds the device and subscribes to its events 1, 2 and 4 (a failed subscription is logged).
  void SetDevice(NCL::DVSADevice* pDevice, RecoveredSink fnRecovered);
  // Unsubscribes once; afterwards no event reaches this controller.
  void UnSubscribeEvent();

  // "IDS_USER: name".
  std::string UserText() const;

  // What the unit's callback does with an event (any thread).
  void OnUserEvent(uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2);
  void ShowLocalAlarm(int32_t nKind);
  // The camera edition also names the disk-error (3) and disk-full (4) alarms, without a number.
  void SetDiskAlarmsShown(bool bShown) { m_bDiskAlarms = bShown; }

  struct tagLine {
    std::string strText;
    bool bChanged = false;
    bool bConnectionLost = false;  // the window posts 1124 (once per loss)
  };
  // Phase 0: blank; phase 1: the next pending alarm. While the connection is lost: the
  // no-heartbeat text, with bConnectionLost the first time.
  tagLine RefreshAlarmLine(int32_t nPhase);
  bool IsConnectionLost() const;
  std::size_t PendingAlarms() const;

  // The reboot link (global right 5) and the clear-alarm link (global right 3): false without
  // the right, nothing sent.
  bool Reboot();
  bool ClearAlarms();
  static bool MayReboot();
  static bool MayClearAlarms();

 private:
  void Queue(std::string strText);

  TextLookup m_fnText;
  RecoveredSink m_fnRecovered;
  NCL::DVSADevice* m_pDevice = nullptr;
  bool m_bSubscribed = false;
  bool m_bDiskAlarms = false;
  mutable std::mutex m_lock;  // the pending alarms and the connection state
  std::deque<std::string> m_deqPending;
  bool m_bConnectionLost = false;
  bool m_bLossReported = false;
};

}  // namespace NvrShell
