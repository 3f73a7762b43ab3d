#pragma once

// The desktop program's core without windows: what the main window owns and starts, in the
// order it starts it, and its shutdown. The shell (main window, grid, bars) drives it and follows
// it through IEngineObserver.
//
// Initialise, in this order: the operation and device logs; the control panel's settings read
// (record path, record file time, disk reserve, clean-up count); Brevan_Start; the main window's
// settings read (record mark, reconnect countdown, clock sync); the default device password; the
// device list; the record plans; the P2P set-up; the reconnect worker; the start-up online check;
// the wake-up listener; the 108 record writers; the record plan and clock sync threads (the clock
// thread also runs the frame watch once a second); the alarm,
// record index and storage threads. The P2P objects are made before the first window connects, so
// that the online check never starts a P2P window before its channel exists.
// Alarm subscriptions are made after each login (not at start, when no login exists yet).
//
// Shutdown: the wake-up listener; the stop flag (link events are ignored from then on); the
// reconnect attempts and the online check; the plan, clock, alarm (it ends the alarm recordings)
// and storage threads; every recording stops and is indexed at once; every window's streams and
// logins close; the record writers; the index thread (it writes what is queued); Brevan_Stop; the
// P2P objects.
// Every thread is waited for.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "CAlarmRecording.h"
#include "CChannelEngine.h"
#include "CDiscoveryCollector.h"
#include "CLocalRecording.h"
#include "CLogStore.h"
#include "CPeriodicThread.h"
#include "CRecordFileNamer.h"
#include "CRecordIndex.h"
#include "CRecordIndexUpkeep.h"
#include "CRecordPlanRunner.h"
#include "CRuntimeSettings.h"
#include "CSecretBox.h"
#include "CStatvfsFreeSpace.h"
#include "CStorageCheck.h"
#include "CWakeUpListener.h"
#include "CWindowSlotTable.h"
#include "IClock.h"
#include "IEngineObserver.h"
#include "IPlayerLibrary.h"

namespace Orvane {

struct CoreOptions {
  std::string strDataRoot;       // the folder holding "config" (default: the data root)
  IClock* pClock = nullptr;      // default: the system clock
  IPlayerLibrary* pPlayer = nullptr;  // default: the player library
  IEngineObserver* pObserver = nullptr;  // default: nothing is shown
  KestoPlatform::IFreeSpace* pFreeSpace = nullptr;  // default: statvfs
  KestoPlatform::CSecretBox* pSecrets = nullptr;    // default: the user's key file
  uint32_t dwReconnectSpacingMs = 1000;
  uint16_t wWakeUpPort = CWakeUpListener::kOrvanePort;
  bool bWakeUpListener = true;
  bool bStartAdapter = true;  // Brevan_Start at Initialise, Brevan_Stop at Shutdown
  bool bWorkerThreads = true;  // the periodic threads (tests run passes themselves)
  bool bOnlineCheck = true;
  bool bRecordWriters = true;  // the 108 record writers (tests may read the queues themselves)
};

class COrvaneCore {
 public:
  explicit COrvaneCore(CoreOptions options = {});
  ~COrvaneCore();
  COrvaneCore(const COrvaneCore&) = delete;
  COrvaneCore& operator=(const COrvaneCore&) = delete;

  // The P2P path (set before Initialise; it must outlive the shutdown).
  void SetP2PPath(IP2PPath* pPath) { m_pP2PPath = pPath; }
  IP2PPath* P2PPath() const { return m_pP2PPath; }
  void Initialise();
  // The exit command's part: from now on index items are written at once; every recording stops
  // on the stop-all worker; waits up to the time-out for them. True when all stopped in time.
  bool StopRecordingsForExit(uint32_t dwTimeoutMs = 3000);
  void Shutdown();

  // The device list was loaded with this many rows (the first-show prompt is wanted then).
  int32_t LoadedDevices() const { return m_nLoadedDevices; }
  // What the start found of the device list: a damaged one was set aside, and the main window
  // tells the user so once it shows.
  const DeviceListLoad& DeviceListAtStart() const { return m_stDeviceListLoad; }
  // Saves the device list from the slots.
  bool SaveDeviceInfo();
  // Waits until the start-up online check is over (tests).
  void WaitStartupCheck();

  const std::string& DataRoot() const { return m_strDataRoot; }
  std::string ConfigPath(const std::string& strName) const;
  CRuntimeSettings& Settings() { return m_settings; }
  KestoPlatform::CSecretBox& Secrets() { return m_secrets; }
  CWindowSlotTable& Slots() { return m_slots; }
  CChannelEngine& Engine() { return *m_pEngine; }
  CLocalRecording& Recording() { return *m_pRecording; }
  CRecordIndex& Index() { return m_index; }
  CStorageCheck& Storage() { return m_storage; }
  CRecordPlanRunner& Plans() { return *m_pPlans; }
  CAlarmRecording& Alarms() { return *m_pAlarms; }
  CDiscoveryCollector& Discovery() { return m_discovery; }
  CLogStore& OperationLog() { return m_operationLog; }
  CLogStore& DeviceLog() { return m_deviceLog; }
  CLogStore& FaultLog() { return m_faultLog; }
  std::atomic<bool>& AppExiting() { return m_bAppExiting; }
  std::atomic<bool>& Stopping() { return m_bStopping; }
  CWakeUpListener& WakeUpListener() { return m_wakeUp; }
  IClock& Clock() { return m_clock; }
  IPlayerLibrary& Player() { return m_player; }

 private:
  void StartupOnlineCheck();

  CoreOptions m_options;
  const std::string m_strDataRoot;
  IClock& m_clock;
  IPlayerLibrary& m_player;
  IEngineObserver m_nullObserver;
  IEngineObserver& m_observer;
  KestoPlatform::CStatvfsFreeSpace m_statvfs;
  KestoPlatform::IFreeSpace& m_freeSpace;
  std::unique_ptr<KestoPlatform::CSecretBox> m_pOwnSecrets;
  KestoPlatform::CSecretBox& m_secrets;

  std::atomic<bool> m_bAppExiting{false};
  std::atomic<bool> m_bStopping{false};
  CRuntimeSettings m_settings;
  CWindowSlotTable m_slots;
  CLogStore m_operationLog;
  CLogStore m_deviceLog;
  CLogStore m_faultLog;
  CRecordIndexUpkeep m_upkeep;
  CRecordIndex m_index;
  CRecordFileNamer m_namer;
  RecordingServices m_recordingServices;
  CStorageCheck m_storage;
  CDiscoveryCollector m_discovery;
  std::unique_ptr<CLocalRecording> m_pRecording;
  std::unique_ptr<CAlarmRecording> m_pAlarms;
  std::unique_ptr<CRecordPlanRunner> m_pPlans;
  std::unique_ptr<CChannelEngine> m_pEngine;
  CWakeUpListener m_wakeUp;
  CPeriodicThread m_planThread;
  CPeriodicThread m_clockThread;
  CPeriodicThread m_alarmThread;
  CPeriodicThread m_indexThread;
  CPeriodicThread m_storageThread;
  std::thread m_onlineCheck;
  IP2PPath* m_pP2PPath = nullptr;
  int32_t m_nLoadedDevices = 0;
  DeviceListLoad m_stDeviceListLoad;
  bool m_bInitialised = false;
  bool m_bShutDown = false;
  bool m_bAdapterStarted = false;
};

}  // namespace Orvane
