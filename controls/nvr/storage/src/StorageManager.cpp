/*
 * Chooses the disk that recordings and snapshots go to, holds the settings that list the disks,
 * and owns the threads that keep watch over them. The current disk is an index into that list, so
 * index and list are changed under m_lockDiskChoice and m_lockSettings together. A disk change
 * does not close files here: it sets a flag on the recorders that have one open. Start launches an
 * index rebuild and two periodic workers, and Stop joins them all. Previews reach the store
 * through hooks and one global pointer.
 */
#include "StorageManager.h"

#include <algorithm>
#include <cstdio>

#include "CKeyStore.h"
#include "Channel.h"
#include "CStatvfsFreeSpace.h"
#include "CControlLogger.h"
#include "DVSADevice.h"
#include "DebugLogMessage.h"
#include "Preview.h"
#include "StoragePaths.h"

namespace NvrStorage {

namespace {

constexpr uint64_t kBytesPerMegabyte = 1048576;

// The store the previews tell of their stops and their destruction.
std::atomic<StorageManager*> g_pHookedStore{nullptr};

// Does nothing while no store is attached, as after the attached store's destructor has cleared
// the pointer.
void OnPreviewStopped(int32_t hStream) {
  if (StorageManager* pStore = g_pHookedStore.load()) pStore->ClearPreviewFileHeader(hStream);
}

// A channel's preview goes (its device is deleted): its file is closed and indexed and its
// recorder removed first, so that no recorder is left keyed by a preview that no longer exists.
void OnPreviewDestroyed(NCL::Preview* pPreview) {
  if (StorageManager* pStore = g_pHookedStore.load()) pStore->StopRecord(pPreview);
}

StorageManager& MakeProcessStore() {
  // Made before the store, so that they are still there while it stops at process exit.
  NvrCommon::DebugLogger();
  NvrCommon::PlainLogger();
  // The store keeps pointers to these two. Statics are destroyed in reverse order of construction,
  // so they must be built before it.
  static CSystemStorageClock s_clock;
  static KestoPlatform::CStatvfsFreeSpace s_freeSpace;
  tagStorageServices stServices;
  stServices.pKeyStore = &Settings::CKeyStore::User();
  stServices.pFreeSpace = &s_freeSpace;
  stServices.pClock = &s_clock;
  static StorageManager s_store(stServices);
  // Once, at the first call; its result is not looked at (no key: no disks, nothing recorded).
  s_store.LoadSettings();
  s_store.AttachPreviewHooks();
  return s_store;
}

}  // namespace

StorageManager& StorageManager::Instance() {
  // The language runs this initialiser once, even when several threads call first, so the settings
  // are loaded and the hooks set a single time.
  static StorageManager& s_rStore = MakeProcessStore();
  return s_rStore;
}

StorageManager::StorageManager(const tagStorageServices& stServices) : m_stServices(stServices) {}

StorageManager::~StorageManager() {
  StorageManager* pThis = this;
  // Takes the hooks away only while this store is the attached one; a store that attached itself
  // later keeps them.
  if (g_pHookedStore.compare_exchange_strong(pThis, nullptr)) {
    NCL::SetPreviewStoppedHook(nullptr);
    NCL::SetPreviewDestroyedHook(nullptr);
  }
  // The threads call into this object, so they are joined before its recorders go.
  Stop();
  std::unique_lock<std::shared_mutex> lock(m_lockRecorders);
  m_mapRecorders.clear();  // each recorder closes its file
}

void StorageManager::AttachPreviewHooks() {
  // Set before the hooks, so that the first call through them already finds the store.
  g_pHookedStore.store(this);
  NCL::SetPreviewStoppedHook(&OnPreviewStopped);
  NCL::SetPreviewDestroyedHook(&OnPreviewDestroyed);
}

// ----- Start and stop ----------------------------------------------------------------------

void StorageManager::Start(NCL::DVSADevice* pDevice) {
  // Held throughout, so that Start, Stop and the rebuild in SetSettings never touch the thread
  // objects at the same time.
  std::lock_guard<std::mutex> workers(m_lockWorkers);
  {
    std::lock_guard<std::mutex> guard(m_lockDevice);
    m_pDevice = pDevice;
    // DeviceKey works from this text and needs no device later; a null device leaves it empty,
    // which gives the key "_".
    m_strDeviceMac = pDevice != nullptr ? pDevice->GetMacAddress() : std::string();
  }
  // A second Start with another device rebuilds the index but leaves running workers as they are.
  StartRebuild();
  if (!m_cMonitor.IsRunning()) {
    // The monitor's first check runs at once, so a disk is chosen right after the start.
    m_cMonitor.Start("storage monitor", m_stServices.monitorPeriod, [this] { CheckDisk(); });
    m_cOfflineSender.Start("dummy data send", m_stServices.offlinePeriod, [this] { SendDummyData(); });
  }
}

void StorageManager::Stop() {
  std::lock_guard<std::mutex> workers(m_lockWorkers);
  // The disk-full message is posted, never sent: the monitor never waits for the window thread
  // that waits here for it.
  m_cMonitor.Stop();
  m_cOfflineSender.Stop();
  JoinRebuild();
}

void StorageManager::StartRebuild() {
  // Assigning to a std::thread that is still joinable ends the program, so the earlier rebuild is
  // joined first.
  JoinRebuild();
  m_rebuildThread = std::thread([this] {
    NVR_DEBUG_LOG << "++++ rebuild index thread";
    RebuildIndex();
    NVR_DEBUG_LOG << "---- rebuild index thread";
  });
}

void StorageManager::JoinRebuild() {
  // A rebuild still walking is ended: its result would be replaced at once, or the store stops.
  m_bCancelRebuild.store(true);
  if (m_rebuildThread.joinable()) m_rebuildThread.join();
  // Cleared only after the join: earlier, the old rebuild could miss the request; left set, it
  // would cancel the next one.
  m_bCancelRebuild.store(false);
}

std::string StorageManager::DeviceKey() const {
  std::lock_guard<std::mutex> guard(m_lockDevice);
  return DeviceKeyOf(m_strDeviceMac);
}

// ----- Settings ------------------------------------------------------------------------------

bool StorageManager::LoadSettings() {
  if (m_stServices.pKeyStore == nullptr) return false;
  std::unique_lock<std::shared_mutex> lock(m_lockSettings);
  return LoadStorageSettings(*m_stServices.pKeyStore, m_stSettings);
}

bool StorageManager::SaveSettings(const LocalStorageSettings& stSettings) {
  return m_stServices.pKeyStore != nullptr && SaveStorageSettings(*m_stServices.pKeyStore, stSettings);
}

bool StorageManager::GetSettings(LocalStorageSettings& stSettings) {
  std::unique_lock<std::shared_mutex> lock(m_lockSettings);
  // Loading appends the stored disks to the list it is given, so this reload is done only while
  // the list is empty; otherwise they would be listed twice.
  if (m_stSettings.vecDisks.empty()) {
    // A copy of the current settings, so that entries the key store lacks keep their present
    // values.
    LocalStorageSettings stLoaded = m_stSettings;
    if (m_stServices.pKeyStore == nullptr || !LoadStorageSettings(*m_stServices.pKeyStore, stLoaded))
      return false;
    m_stSettings = stLoaded;
  }
  stSettings = m_stSettings;
  return true;
}

bool StorageManager::SetSettings(const LocalStorageSettings& stSettings) {
  // Remembered as a path, because the index may mean another disk in the new list. With b current
  // in [a, b], the list [b, c] moves the index from 1 to 0, and [a, c] makes it npos.
  const std::string strRemembered = GetCurrentDisk();
  // Saved first: when that fails, the settings in memory stay as they were.
  if (!SaveSettings(stSettings)) return false;
  bool bDisksChanged = false;
  {
    // Waits for a running disk choice to end. Taken before the settings lock, as in
    // UpdateDiskSpace; opposite orders could deadlock.
    std::lock_guard<std::mutex> choice(m_lockDiskChoice);
    std::unique_lock<std::shared_mutex> lock(m_lockSettings);
    bDisksChanged = m_stSettings.vecDisks != stSettings.vecDisks;
    m_stSettings = stSettings;
    if (bDisksChanged && !strRemembered.empty()) {
      const auto it = std::find(stSettings.vecDisks.begin(), stSettings.vecDisks.end(), strRemembered);
      m_nCurrentDisk.store(it == stSettings.vecDisks.end()
                               ? npos
                               : static_cast<std::size_t>(it - stSettings.vecDisks.begin()));
    }
  }
  if (!bDisksChanged) return true;
  {
    std::lock_guard<std::mutex> workers(m_lockWorkers);
    StartRebuild();
  }
  // Replaces a dropped disk at once instead of at the monitor's next check. Both locks are free
  // again here, as UpdateDiskSpace takes them itself.
  if (m_nCurrentDisk.load() == npos) UpdateDiskSpace();
  // Also catches files on a dropped disk that was not the current one.
  MarkRecordersOutside(stSettings.vecDisks);
  return true;
}

bool StorageManager::IsSubStream(uint8_t byChannel) const {
  std::shared_lock<std::shared_mutex> lock(m_lockSettings);
  // The bound is tested before the array is read, so a channel beyond it gives false.
  return byChannel < kSubStreamChannels && m_stSettings.abySubStream[byChannel] == 1;
}

std::string StorageManager::GetCurrentDisk() const {
  std::shared_lock<std::shared_mutex> lock(m_lockSettings);
  const std::size_t nIndex = m_nCurrentDisk.load();
  // An index outside the list, npos included, gives an empty text, which the callers take as no
  // disk.
  return nIndex < m_stSettings.vecDisks.size() ? m_stSettings.vecDisks[nIndex] : std::string();
}

bool StorageManager::CanStore() const { return !GetCurrentDisk().empty() && !m_bStorageFull.load(); }

std::vector<std::string> StorageManager::DisksCopy() const {
  std::shared_lock<std::shared_mutex> lock(m_lockSettings);
  return m_stSettings.vecDisks;
}

// ----- Disk choice ---------------------------------------------------------------------------

bool StorageManager::QueryRoom(const std::string& strRoot, bool bLogFigures, bool& bRoom) {
  uint64_t qwFree = 0;
  uint64_t qwTotal = 0;
  if (m_stServices.pFreeSpace == nullptr || !m_stServices.pFreeSpace->Query(strRoot, qwFree, qwTotal)) {
    NVR_PLAIN_LOG << "[ERROR] Failed to get disk space information.";
    return false;
  }
  if (bLogFigures) {
    NVR_PLAIN_LOG << "[DISK] " << strRoot << " total: " << qwTotal / kBytesPerMegabyte
                  << " MB, free: " << qwFree / kBytesPerMegabyte << " MB.";
  }
  // Whole megabytes are compared: half a megabyte above kRoomMegabytes is cut off and is not room
  // yet.
  bRoom = qwFree / kBytesPerMegabyte > kRoomMegabytes;
  return true;
}

void StorageManager::GoFull() {
  // Set before the recorders are marked, so that whoever acts on a mark already finds CanStore
  // false.
  m_bStorageFull.store(true);
  MarkRecordersDiskChanged();
}

void StorageManager::MarkRecordersDiskChanged() {
  // Exclusive although the map stays the same, because the recorders' flags are written.
  std::unique_lock<std::shared_mutex> lock(m_lockRecorders);
  for (auto& [pPreview, pRecorder] : m_mapRecorders) {
    if (pRecorder->HasFile()) pRecorder->m_bDiskChanged = true;
  }
}

void StorageManager::MarkRecordersOutside(const std::vector<std::string>& vecRoots) {
  std::unique_lock<std::shared_mutex> lock(m_lockRecorders);
  for (auto& [pPreview, pRecorder] : m_mapRecorders) {
    if (pRecorder->HasFile() && !IsUnderRoot(pRecorder->m_strFilePath, vecRoots))
      pRecorder->m_bDiskChanged = true;
  }
}

std::size_t StorageManager::RecorderCount() const {
  std::shared_lock<std::shared_mutex> lock(m_lockRecorders);
  return m_mapRecorders.size();
}

// Keeps the current disk while it has room, else takes the first other one that has. With neither,
// circular recording deletes old records and looks again, while plain recording goes full. For two
// disks with 0 current and out of room, room on the second moves the index to 1 and marks the open
// files.
void StorageManager::UpdateDiskSpace() {
  // One choice at a time (the monitor, or the window thread changing the settings).
  std::lock_guard<std::mutex> choice(m_lockDiskChoice);
  bool bCircular = false;
  std::size_t nCurrent = npos;
  {
    std::shared_lock<std::shared_mutex> lock(m_lockSettings);
    const std::vector<std::string>& vecDisks = m_stSettings.vecDisks;
    bCircular = m_stSettings.bCircularRecord;
    nCurrent = m_nCurrentDisk.load();
    bool bRoom = false;
    if (nCurrent < vecDisks.size()) {
      if (!QueryRoom(vecDisks[nCurrent], true, bRoom)) {
        lock.unlock();
        GoFull();
        return;
      }
      if (bRoom) {
        m_bStorageFull.store(false);
        return;
      }
    }
    for (std::size_t i = 0; i < vecDisks.size(); ++i) {
      // Already asked above, and without room.
      if (i == nCurrent) continue;
      // A disk that cannot be asked stops this check: the next one tries again.
      if (!QueryRoom(vecDisks[i], false, bRoom)) {
        lock.unlock();
        GoFull();
        return;
      }
      if (bRoom) {
        m_bStorageFull.store(false);
        // The shared lock is enough for the atomic index, and it keeps the list from being
        // replaced, so i still means this disk.
        m_nCurrentDisk.store(i);
        lock.unlock();
        MarkRecordersDiskChanged();
        return;
      }
    }
    if (!bCircular) {
      // Even a full disk becomes current, so that snapshot paths get a root; the full flag alone
      // makes CanStore false.
      if (nCurrent == npos && !vecDisks.empty()) m_nCurrentDisk.store(0);
      lock.unlock();
      GoFull();
      return;
    }
  }
  // Circular recording, and no disk has room.
  if (RecorderCount() == 0) {
    // Without recorders nothing needs room, so no record is deleted and the full flag stays as it
    // is.
    std::shared_lock<std::shared_mutex> lock(m_lockSettings);
    if (m_nCurrentDisk.load() == npos && !m_stSettings.vecDisks.empty()) m_nCurrentDisk.store(0);
    return;
  }
  CleanUpOldestRecords();
  {
    std::shared_lock<std::shared_mutex> lock(m_lockSettings);
    const std::vector<std::string>& vecDisks = m_stSettings.vecDisks;
    // Asks the current disk again too, since the deletion may have freed room there.
    for (std::size_t i = 0; i < vecDisks.size(); ++i) {
      bool bRoom = false;
      if (!QueryRoom(vecDisks[i], false, bRoom)) {
        lock.unlock();
        GoFull();
        return;
      }
      if (!bRoom) continue;
      m_bStorageFull.store(false);
      // Room came back on the current disk, so the open files go on unmarked.
      if (i == m_nCurrentDisk.load()) return;
      m_nCurrentDisk.store(i);
      lock.unlock();
      MarkRecordersDiskChanged();
      return;
    }
  }
  bool bIndexEmpty = false;
  {
    std::shared_lock<std::shared_mutex> lock(m_lockIndex);
    bIndexEmpty = m_cIndex.Empty();
  }
  // Entries left: the next check deletes more.
  if (!bIndexEmpty) return;
  {
    std::shared_lock<std::shared_mutex> lock(m_lockSettings);
    if (m_nCurrentDisk.load() == npos && !m_stSettings.vecDisks.empty()) m_nCurrentDisk.store(0);
  }
  // Nothing is left to delete and there is still no room, so even circular recording goes full.
  GoFull();
}

// ----- Snapshot names --------------------------------------------------------------------------

std::string StorageManager::MakeSnapshotPath(const NCL::DVSADevice* pDevice, const NCL::Channel* pChannel) {
  // Read once, so that the root noted and the root in the path are the same even if the disk
  // changes meanwhile.
  const std::string strRoot = GetCurrentDisk();
  if (strRoot.empty() || pDevice == nullptr || pChannel == nullptr) return {};
  char acChannel[32];
  std::snprintf(acChannel, sizeof acChannel, "/channel%02d/", pChannel->GetIndex() + 1);
  NotePictureRoot(strRoot);
  return ImagesFolderOf(strRoot, DeviceKeyOf(pDevice->GetMacAddress())) + acChannel +
         DateTimeText(m_stServices.pClock->NowSeconds()) + ".bmp";
}

std::string StorageManager::MakePlaybackSnapshotPath(const NCL::DVSADevice* pDevice) {
  const std::string strRoot = GetCurrentDisk();
  if (strRoot.empty() || pDevice == nullptr) return {};
  NotePictureRoot(strRoot);
  return ImagesFolderOf(strRoot, DeviceKeyOf(pDevice->GetMacAddress())) + "/playback/" +
         DateTimeText(m_stServices.pClock->NowSeconds()) + ".bmp";
}

void StorageManager::NotePictureRoot(const std::string& strRoot) {
  if (m_stServices.pKeyStore == nullptr) return;
  // AddPictureRoot reads the list, appends and writes it all back; two snapshots at once could
  // otherwise lose a root.
  std::lock_guard<std::mutex> guard(m_lockPictureRoots);
  // A root that cannot be kept is logged and the snapshot goes on: the root is listed now, so
  // only a later removal from the list would hide its pictures.
  if (!AddPictureRoot(*m_stServices.pKeyStore, strRoot))
    NVR_PLAIN_LOG << "[ERROR] Picture root not kept: " << strRoot;
}

std::vector<std::string> StorageManager::PictureRoots() const {
  // Listed disks come first, then kept roots not among them: [a, b] with [b, c] kept gives [a, b,
  // c].
  std::vector<std::string> vecRoots = DisksCopy();
  if (m_stServices.pKeyStore == nullptr) return vecRoots;
  for (const std::string& strRoot : LoadPictureRoots(*m_stServices.pKeyStore)) {
    if (std::find(vecRoots.begin(), vecRoots.end(), strRoot) == vecRoots.end()) vecRoots.push_back(strRoot);
  }
  return vecRoots;
}

void StorageManager::SetMainViewSink(IMessageSink* pSink) {
  std::lock_guard<std::mutex> guard(m_lockSink);
  m_pMainViewSink = pSink;
}

void StorageManager::PostDiskFull() {
  // Held during the post, so once SetMainViewSink(nullptr) has returned, no post to the old sink
  // is still running here.
  std::lock_guard<std::mutex> guard(m_lockSink);
  if (m_pMainViewSink != nullptr) m_pMainViewSink->Post(WM_DEVMAIN_DISKFULL, 0, 0);
}

}  // namespace NvrStorage
