#pragma once

// The library's listener for devices that open the command connection themselves (behind
// address translation, or set up to call home): a command server on the caller's TCP port that
// takes every connection, reports each "DeviceRegister" announcement to the caller's callback and
// keeps the device's session open until the device closes it.
//
//   listener.SetCallBack(OnDevice);     // kept across Stop and Start
//   listener.Start(nPort);              // 0; 1 when already started or the port cannot be used
//   ...                                 // OnDevice runs on each device session's receive thread
//   listener.Stop();                    // no callback runs once Stop has returned
//
// A connection that announces nothing within the idle time-out (kDefaultIdleTimeoutMs) is
// closed: otherwise any peer could hold the sessions without ever registering, until none is
// left for the devices. A registered session has no time limit.
//
// Sessions are torn down on the command server's own worker thread (PostDestroySession), never
// on the session's receive thread, where a stop would wait for itself: when the device closes
// the connection, when the idle time-out passes, or all at once at Stop. Not on the library's
// destroyer: the listener runs whether or not the library is started, and a teardown handed to
// a stopped destroyer would never run, leaving the device's slot taken for good.
//
// Threads: Start, Stop, SetCallBack and SetIdleTimeoutMs run on the caller's threads (Start and
// Stop one at a time); NewSession on the server's accept thread; SessionDisconnect and Report on
// the sessions' receive threads; RunTask on the idle timer's thread. Start and Stop from inside
// the callback are refused (1): Stop waits for every callback under way, its own included.
//
// The command server (512 sessions) is made at the first Start, not with the listener: a program
// that never listens does not carry its session table.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "CCommandServer.h"
#include "ClientApiTypes.h"
#include "ICommandServerAction.h"
#include "ICommandSession.h"
#include "ICommandSessionAction.h"
#include "TTimer.h"

namespace NWDeviceRegister {

class DeviceRegisterListener : public NWCommunicationEngine::ICommandServerAction,
                               public NWCommunicationEngine::ICommandSessionAction {
 public:
  // How long an accepted connection may stay without announcing itself.
  static constexpr uint32_t kDefaultIdleTimeoutMs = 10000;
  // Bounds of the idle check's period (a quarter of the time-out between them).
  static constexpr uint32_t kMinIdleCheckPeriodMs = 10;
  static constexpr uint32_t kMaxIdleCheckPeriodMs = 1000;

  DeviceRegisterListener();
  // Stops a listener that is still started.
  ~DeviceRegisterListener() override;
  DeviceRegisterListener(const DeviceRegisterListener&) = delete;
  DeviceRegisterListener& operator=(const DeviceRegisterListener&) = delete;

  // Listens on every local address on the port (0: the system picks one, GetPort tells which).
  // 1 when already started (logged); otherwise the listener counts as started from here on even
  // when the port cannot be used, and the answer is the server's: 0, or 1 (logged) for a port
  // that is taken or outside 0 to 65535. Only Stop makes a new Start possible.
  int Start(int32_t nPort);
  // Stops listening and closes every session, after the callbacks under way have returned. 0; 1
  // when not started or called from inside the callback (logged).
  int Stop();
  // The callback for announcements; null: announcements are answered but not reported.
  void SetCallBack(DeviceRegisterCallBack pfnCallBack) { m_pfnCallBack.store(pfnCallBack); }
  DeviceRegisterCallBack GetCallBack() const { return m_pfnCallBack.load(); }
  bool IsStarted() const;

  // 0 switches the idle close off. The check's period is fixed at Start.
  void SetIdleTimeoutMs(uint32_t dwTimeoutMs) { m_dwIdleTimeoutMs.store(dwTimeoutMs); }
  uint32_t GetIdleTimeoutMs() const { return m_dwIdleTimeoutMs.load(); }
  // The listening port (host order); 0 when not listening.
  uint16_t GetPort() const;
  // Accepted sessions not yet torn down.
  uint32_t GetSessionCount() const;

  // ICommandServerAction, on the server's accept thread: takes the session and starts its idle
  // time; 0, or 1 for a slot beyond the table.
  int NewSession(uint32_t dwIndex, NWCommunicationEngine::ICommandSession* pSession) override;
  // ICommandSessionAction, on the session's receive thread: hands the teardown to the server's
  // worker. 0; 1 when it cannot be handed (logged).
  int SessionDisconnect(NWCommunicationEngine::ICommandSession* pSession) override;
  DeviceRegisterListener* GetObject() { return this; }

  // An announcement received on a session (any session of the library, on its receive thread):
  // a session of this listener is spared by the idle close from now on, and while started the
  // callback is called with the record.
  void Report(NWCommunicationEngine::ICommandSession& session, const DeviceRegisterInfo& stInfo);

  // The idle timer's task: closes the sessions whose idle time is over.
  void RunTask();

  // The listener that announcements on the library's sessions are reported to (the global
  // object's); null: none.
  static void SetLibraryListener(DeviceRegisterListener* pListener);
  static DeviceRegisterListener* GetLibraryListener();

 private:
  enum eSlotState {
    eSlotNone,        // no session of this listener
    eSlotAwaiting,    // accepted, nothing announced yet
    eSlotRegistered,  // announced; kept until the device goes
    eSlotClosing,     // teardown handed to the server's worker
  };
  struct tagSlot {
    eSlotState eState = eSlotNone;
    uint32_t dwAcceptTick = 0;
  };

  // The slot index of one of this listener's sessions, or -1 for a session of another owner.
  int OwnSlot(NWCommunicationEngine::ICommandSession& session) const;
  // Makes the server and the slot table at the first Start.
  void EnsureServer();
  static uint32_t IdleCheckPeriod(uint32_t dwTimeoutMs);

  std::atomic<DeviceRegisterCallBack> m_pfnCallBack{nullptr};
  std::atomic<uint32_t> m_dwIdleTimeoutMs{kDefaultIdleTimeoutMs};
  // Serialises Start and Stop.
  std::mutex m_mutexControl;
  // Guards the started flag, the slot table and the count of callbacks under way; never held
  // while a callback runs or a session stops.
  mutable std::mutex m_mutexState;
  std::condition_variable m_cvDeliveries;
  bool m_bStarted = false;
  uint32_t m_dwDeliveries = 0;
  std::vector<tagSlot> m_vecSlots;
  std::unique_ptr<NWCommunicationEngine::CCommandServer> m_pServerOwner;
  // The same server, read without the control lock once it exists.
  std::atomic<NWCommunicationEngine::CCommandServer*> m_pServer{nullptr};
  System::TTimer<DeviceRegisterListener> m_idleTimer;
};

}  // namespace NWDeviceRegister
