#include "COrvaneCore.h"

#include "Brevan.h"
#include "CDefaultDeviceAccount.h"
#include "CProgramFolder.h"
#include "CSettingsFile.h"
#include "OrvaneLog.h"

namespace Orvane {

namespace {

constexpr uint32_t kOnlineTimeoutMs = 3000;

std::string DataRootOf(const CoreOptions& options) {
  return options.strDataRoot.empty() ? KestoPlatform::CProgramFolder::DataRoot()
                                     : options.strDataRoot;
}

}  // namespace

COrvaneCore::COrvaneCore(CoreOptions options)
    : m_options(std::move(options)),
      m_strDataRoot(DataRootOf(m_options)),
      m_clock(m_options.pClock != nullptr ? *m_options.pClock : CSystemClock::Instance()),
      m_player(m_options.pPlayer != nullptr ? *m_options.pPlayer : CMP4PlayLibrary::Instance()),
      m_observer(m_options.pObserver != nullptr ? *m_options.pObserver : m_nullObserver),
      m_freeSpace(m_options.pFreeSpace != nullptr ? *m_options.pFreeSpace : m_statvfs),
      m_pOwnSecrets(m_options.pSecrets != nullptr ? nullptr
                                                  : std::make_unique<KestoPlatform::CSecretBox>()),
      m_secrets(m_options.pSecrets != nullptr ? *m_options.pSecrets : *m_pOwnSecrets),
      m_operationLog(m_strDataRoot + "/config/db/log"),
      m_deviceLog(m_strDataRoot + "/config/db/logDevice"),
      m_faultLog(m_strDataRoot + "/config/db/logFault"),
      m_upkeep(m_strDataRoot),
      m_index(m_upkeep, m_bAppExiting),
      m_namer(m_index),
      m_recordingServices{m_slots, m_settings, m_clock, m_index, m_namer,
                          m_operationLog, m_faultLog, m_observer},
      m_storage(m_settings, m_index, m_freeSpace, m_clock, m_strDataRoot),
      m_discovery(m_observer) {
  m_pRecording = std::make_unique<CLocalRecording>(m_recordingServices, [this](int32_t nWindow) {
    return m_slots.LoginHandle(nWindow).load() >= 0 || m_slots.Get(nWindow).IsP2P();
  });
  m_pAlarms = std::make_unique<CAlarmRecording>(*m_pRecording, m_slots,
                                                ConfigPath("MotionRecordInfo.xml"));
  m_pPlans = std::make_unique<CRecordPlanRunner>(*m_pRecording, m_slots, m_clock,
                                                 ConfigPath("RecordTimeInfo.xml"));
  m_pEngine = std::make_unique<CChannelEngine>(
      CChannelEngine::Services{m_slots, m_settings, m_clock, m_player, m_observer, m_deviceLog,
                               *m_pRecording, *m_pAlarms, m_bStopping},
      m_options.dwReconnectSpacingMs);
}

COrvaneCore::~COrvaneCore() { Shutdown(); }

std::string COrvaneCore::ConfigPath(const std::string& strName) const {
  return m_strDataRoot + "/config/" + strName;
}

void COrvaneCore::Initialise() {
  if (m_bInitialised) return;
  m_bInitialised = true;
  m_operationLog.InitFiles();
  m_deviceLog.InitFiles();
  // A data root of its own starts without a settings file: it gets the shipped one, so that
  // what the settings pages save is kept.
  if (!CSettingsFile::CreateIfMissing(ConfigPath("Config.xml"))) {
    ORVANE_LOG("the settings file %s cannot be made", ConfigPath("Config.xml").c_str());
  }
  // The control panel is created before the adapter starts and reads its part of Config.xml.
  CSettingsFile::ReadControlPanelStart(ConfigPath("Config.xml"), m_strDataRoot + "/config",
                                       m_settings);
  if (m_options.bStartAdapter) {
    // A failing start is not fatal: later adapter calls fail per window.
    Brevan_Start();
    m_bAdapterStarted = true;
  }
  CSettingsFile::ReadMainWindowStart(ConfigPath("Config.xml"), m_settings);
  m_settings.SetDefaultDevicePassword(CDefaultDeviceAccount::ReadPassword(
      ConfigPath(CDefaultDeviceAccount::kFileName), m_secrets));
  m_nLoadedDevices = m_slots.LoadDeviceInfo(ConfigPath("DeviceInfo.xml"), m_secrets, &m_stDeviceListLoad);
  for (int32_t i = 0; i < kWindowCount; ++i) {
    if (m_slots.Get(i).HasDevice()) m_observer.OnWindowHoldsDevice(i);
  }
  // Files a previous run left open are entered before anything records.
  if (const std::size_t nRecovered = m_index.RecoverOpenFiles()) {
    ORVANE_LOG("%zu record files left open by the last run were entered in the record index",
               nRecovered);
  }
  // The record disks decide the record path; they are read before any window can start a
  // recording, or the first files would go below the folder the control panel starts with and be
  // cut short when the storage check's first pass moves the path.
  m_storage.LoadRecordDisks();
  m_pPlans->Load();
  // A failed P2P set-up leaves the program running without P2P: its windows' connects fail.
  if (m_pP2PPath != nullptr && m_pP2PPath->Setup()) m_pEngine->SetP2PPath(m_pP2PPath);
  m_pEngine->StartReconnectWorker();
  if (m_options.bOnlineCheck) m_onlineCheck = std::thread(&COrvaneCore::StartupOnlineCheck, this);
  if (m_options.bWakeUpListener) {
    // Without the listener the program runs on; a second start then cannot wake it.
    m_wakeUp.SetCallBack([this](const char*, int) { m_observer.OnShowMainWindow(); });
    if (!m_wakeUp.Open(m_options.wWakeUpPort)) ORVANE_LOG("the wake-up port cannot be bound");
  }
  if (m_options.bRecordWriters) m_pRecording->StartWriters();
  if (!m_options.bWorkerThreads) return;
  m_planThread.Start(std::chrono::milliseconds(10000), [this] { m_pPlans->Pass(); });
  // The clock thread's second also drives the frame watch.
  m_clockThread.Start(std::chrono::milliseconds(1000), [this] {
    m_pEngine->ClockSyncPass();
    m_pEngine->FrameWatchPass();
  });
  m_alarmThread.Start(std::chrono::milliseconds(1000), [this] { m_pAlarms->Pass(); },
                      [this] { m_pAlarms->EndAll(); });
  m_indexThread.Start(std::chrono::milliseconds(100), [this] { m_index.DrainOnce(); },
                      [this] {
                        while (m_index.DrainOnce() != 0) {
                        }
                      });
  m_storageThread.Start(std::chrono::milliseconds(10000), [this] {
    m_storage.Pass();
    m_pRecording->ExpireAlarmRecordings(m_clock.Now());
  });
}

void COrvaneCore::StartupOnlineCheck() {
  if (m_nLoadedDevices > 0) {
    for (int32_t i = 0; i < kWindowCount && !m_bStopping.load(); ++i) {
      const ChannelRecord stSlot = m_slots.Get(i);
      if (!stSlot.HasDevice()) {
        m_slots.Update(i, [](ChannelRecord& stRecord) { stRecord.m_strLinkText.clear(); });
        continue;
      }
      // A P2P device has no address to test: its channel connects through the P2P service.
      if (stSlot.IsP2P()) {
        m_pEngine->StartReconnect(i);
        continue;
      }
      const int32_t nOnline = Brevan_DeviceIsOnline(stSlot.m_strIp.c_str(),
                                                    static_cast<uint32_t>(stSlot.m_nPort),
                                                    kOnlineTimeoutMs);
      if (nOnline != 0) {
        m_slots.Update(i, [](ChannelRecord& stRecord) { stRecord.m_strLinkText = "off"; });
        m_observer.OnLinkText(i, "off");
        m_observer.OnConnectedMark(i, false);
        m_observer.OnReconnectTip(i, true);
      } else if (stSlot.m_strLinkText != "on" && m_slots.LoginHandle(i).load() < 0) {
        m_pEngine->StartReconnect(i);
      }
    }
  }
  m_observer.OnStartupCheckDone();
}

void COrvaneCore::WaitStartupCheck() {
  if (m_onlineCheck.joinable()) m_onlineCheck.join();
}

bool COrvaneCore::SaveDeviceInfo() {
  return m_slots.SaveDeviceInfo(ConfigPath("DeviceInfo.xml"), m_secrets);
}

bool COrvaneCore::StopRecordingsForExit(uint32_t dwTimeoutMs) {
  m_bAppExiting.store(true);
  return m_pRecording->StopAllRecordings(true)->WaitFor(dwTimeoutMs);
}

void COrvaneCore::Shutdown() {
  if (!m_bInitialised || m_bShutDown) return;
  m_bShutDown = true;
  m_wakeUp.Stop();
  m_bStopping.store(true);
  m_pEngine->StopReconnectWorker();
  if (m_onlineCheck.joinable()) m_onlineCheck.join();
  m_planThread.Stop();
  m_clockThread.Stop();
  m_alarmThread.Stop();
  m_storageThread.Stop();
  // Every recording ends here and is indexed at once, also when the window is closed without
  // the exit command (or the program was asked to terminate).
  m_bAppExiting.store(true);
  m_pRecording->StopWorker();
  m_pRecording->StopAllNow();
  for (int32_t i = 0; i < kWindowCount; ++i) m_pEngine->CloseWindow(i);
  m_pRecording->StopWriters();
  m_indexThread.Stop();
  // Items left by a core that ran without its threads.
  while (m_index.DrainOnce() != 0) {
  }
  m_discovery.Stop();
  if (m_bAdapterStarted) Brevan_Stop();
  m_pEngine->SetP2PPath(nullptr);
  if (m_pP2PPath != nullptr) m_pP2PPath->Release();
}

}  // namespace Orvane
