#pragma once

// The NVR control's local recording store: one object per process (Instance) that records the
// live streams of the logged-in device into files on the record roots, keeps an in-memory index
// of those files, watches free space and, with circular recording on, deletes the oldest
// recordings when no root has room.
//
//   StorageManager& store = StorageManager::Instance();    // loads the settings once
//   store.Start(pDevice);                                  // after login: workers, index rebuild
//   store.StartRecord(pPreview);                           // a live-view cell records
//   ... every block of every live stream: store.InsertPreviewFileHeader(MediaBlockOf(h, frame));
//   store.StopRecord(pPreview);
//   store.QueryFiles(nChannel, 0, stBegin, stEnd, vecRows);  // local search
//   store.Stop();                                          // the main view closes
//
// Threads: the UI thread (settings, snapshot names, start and stop of recordings, searches), the
// client library's media threads (InsertPreviewFileHeader), and the store's workers: the storage
// monitor (CheckDisk every 10 s), the offline sender (SendDummyData every 1 s) and the index
// rebuild. Stop waits for all three.
//
// Locks, always taken in this order and never again by a thread that holds a later one: the
// recorder lock (recorders and header cache), the settings lock (settings and current disk), the
// index lock (the record index). Each recorder also has its own write lock, taken under the
// recorder lock. The set of files being written has a lock of its own that nothing is taken under.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "CRecordIndex.h"
#include "CStorageWorker.h"
#include "IMessageSink.h"
#include "IStorageClock.h"
#include "LocalStorageSettings.h"
#include "MediaBlock.h"
#include "NclRecords.h"
#include "PreviewRecorder.h"

namespace KestoPlatform {
class IFreeSpace;
}
namespace Settings {
class CKeyStore;
}
namespace NCL {
class Channel;
class DVSADevice;
class Preview;
}  // namespace NCL

namespace NvrStorage {

// What the store works with; Instance() takes the user's key store, statvfs and the system clocks.
struct tagStorageServices {
  Settings::CKeyStore* pKeyStore = nullptr;
  KestoPlatform::IFreeSpace* pFreeSpace = nullptr;
  IStorageClock* pClock = nullptr;
  std::chrono::milliseconds monitorPeriod{10000};
  std::chrono::milliseconds offlinePeriod{1000};
};

class StorageManager {
 public:
  // No current disk.
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  // A disk has room with more free megabytes than this.
  static constexpr uint64_t kRoomMegabytes = 2048;
  // One clean-up frees at least this much.
  static constexpr uint64_t kCleanUpBytes = 1073741824;
  // The record file length the writer takes from RecTimeLen, in minutes.
  static constexpr int32_t kMinRecordMinutes = 1;
  static constexpr int32_t kMaxRecordMinutes = 1440;
  // The search kind of pictures; any other kind searches record files.
  static constexpr int32_t kPictureKind = 5;

  // The process's store, made at the first call, which also loads the settings (once) and makes
  // the store the one the previews tell of their stops and their destruction.
  static StorageManager& Instance();

  // A store of its own (tests). The services must outlive it.
  explicit StorageManager(const tagStorageServices& stServices);
  // Stops the workers and closes the open files.
  ~StorageManager();
  StorageManager(const StorageManager&) = delete;
  StorageManager& operator=(const StorageManager&) = delete;

  // ----- Settings and disks ----------------------------------------------------------------
  // Binds the store to the device (not owned), starts an index rebuild (waiting for one still
  // running), and the monitor and the offline sender when they do not run.
  void Start(NCL::DVSADevice* pDevice);
  // Ends the workers and the rebuild and waits for them; recorders, index and settings stay.
  void Stop();
  // With an empty disk list the settings are read from the key store first; false (output
  // untouched) when that fails.
  bool GetSettings(LocalStorageSettings& stSettings);
  // Saves, then takes the new settings; a changed disk list rebuilds the index, moves the current
  // disk and closes the files on roots no longer listed. False (nothing changed) when saving
  // failed.
  bool SetSettings(const LocalStorageSettings& stSettings);
  bool LoadSettings();
  bool SaveSettings(const LocalStorageSettings& stSettings);
  bool IsSubStream(uint8_t byChannel) const;
  // The current record root; empty with none.
  std::string GetCurrentDisk() const;
  bool CanStore() const;
  // Chooses the record root (and runs the circular clean-up when none has room).
  void UpdateDiskSpace();
  // The file of a live snapshot of the channel, and of a snapshot during playback; empty with no
  // current disk. Nothing is created.
  // The root of a path given out is kept among the picture roots.
  std::string MakeSnapshotPath(const NCL::DVSADevice* pDevice, const NCL::Channel* pChannel);
  std::string MakePlaybackSnapshotPath(const NCL::DVSADevice* pDevice);
  // The roots the picture search walks: the listed record roots, then every other root a
  // snapshot was taken on.
  std::vector<std::string> PictureRoots() const;
  // Where WM_DEVMAIN_DISKFULL is posted (the main view; null: nowhere). Not owned; the window
  // clears it before it goes.
  void SetMainViewSink(IMessageSink* pSink);

  // ----- Recording -------------------------------------------------------------------------
  // Adds a recorder for the preview and asks the device for a key frame; the first key frame
  // opens the file.
  void StartRecord(NCL::Preview* pPreview);
  // Indexes and closes the preview's file and removes its recorder.
  void StopRecord(NCL::Preview* pPreview);
  bool HasRecorder(NCL::Preview* pPreview) const;
  // The media entry: every block of every live stream, on the client library's media thread.
  void InsertPreviewFileHeader(const MediaBlock& stBlock);
  // Forgets the stream's file header (after the preview stopped).
  void ClearPreviewFileHeader(int32_t hStream);
  // The writer of one recorder (what InsertPreviewFileHeader and SendDummyData call).
  void WriteData(NCL::Preview* pPreview, const uint8_t* pbyData, uint32_t dwLength,
                 uint32_t dwFrameType);
  // The offline tick: while the device is offline, an empty block to every recorder.
  void SendDummyData();

  // ----- Index, search and circular recording ----------------------------------------------
  // Builds the index from the record folders of the bound device on every listed root (aside,
  // then swapped in).
  void RebuildIndex();
  bool QueryFiles(int32_t nChannel, int32_t nKind, const NCL::QueryTime& stBegin,
                  const NCL::QueryTime& stEnd, std::vector<NCL::PlaybackFileItem>& vecRows);
  bool QueryRecordFiles(int32_t nChannel, const NCL::QueryTime& stBegin, const NCL::QueryTime& stEnd,
                        std::vector<NCL::PlaybackFileItem>& vecRows);
  bool QueryPictureFiles(int32_t nChannel, const NCL::QueryTime& stBegin, const NCL::QueryTime& stEnd,
                         std::vector<NCL::PlaybackFileItem>& vecRows);
  // The monitor's tick: the disk choice, then while recording cannot go on, "[ALARM]: disk full"
  // and WM_DEVMAIN_DISKFULL posted to the main view.
  void CheckDisk();
  // Deletes the oldest indexed files until 1024 MB were freed or the index is empty; true when
  // it is empty afterwards.
  bool CleanUpOldestRecords();
  // Removes the folders above a deleted file that hold no file any more, at most 5 levels, never
  // a record root; false when it stopped at a folder that still holds files (or could not cut).
  bool DisposeDirectory(const std::string& strFilePath);
  // Cuts the last component off the folder path (one trailing '/' ignored): 0, or -1 when
  // nothing is left to cut.
  static int32_t CutPathToBack(std::string& strFolder);
  // Non-zero when the folder or one of its sub-folders holds a file.
  uint32_t CheckDirectoryHaveFile(const std::string& strFolder);
  // Removes an empty folder below a record root: 0, or 1 on failure.
  int32_t RemoveDirectory(const std::string& strFolder);

  // ----- State, for the views and tests ------------------------------------------------------
  bool IsStorageFull() const { return m_bStorageFull.load(); }
  std::size_t GetCurrentDiskIndex() const { return m_nCurrentDisk.load(); }
  std::vector<RecordIndexEntry> GetIndexEntries() const;
  // The recorder's open file (empty without one or without a recorder).
  std::string GetRecordFilePath(NCL::Preview* pPreview) const;
  // Makes this store the one the previews tell of their stops and destruction (Instance() does
  // it for the process's store).
  void AttachPreviewHooks();

 private:
  void StartRebuild();
  void JoinRebuild();
  std::vector<std::string> DisksCopy() const;
  void NotePictureRoot(const std::string& strRoot);
  std::string DeviceKey() const;
  // Marks every recorder with an open file as disk-changed (under the exclusive recorder lock).
  void MarkRecordersDiskChanged();
  void MarkRecordersOutside(const std::vector<std::string>& vecRoots);
  bool DisposeDirectoryIn(const std::string& strFilePath, const std::vector<std::string>& vecRoots);
  int32_t RemoveDirectoryIn(const std::string& strFolder, const std::vector<std::string>& vecRoots);
  // Queries a root's free space; false after logging the error line.
  bool QueryRoom(const std::string& strRoot, bool bLogFigures, bool& bRoom);
  void GoFull();
  std::size_t RecorderCount() const;

  // Writer steps, under the recorder's write lock.
  bool StartFile(PreviewRecorder& recorder, const uint8_t* pbyFirst, std::size_t nFirst);
  // Closes the file, indexes it (unless told not to) and resets the recorder's counts and marks.
  void FinishFile(PreviewRecorder& recorder, bool bIndex = true);
  int32_t RecordMinutes() const;
  void AddRecordIndex(PreviewRecorder& recorder);
  void NoteFileOpen(const std::string& strPath, bool bOpen);
  bool IsFileOpen(const std::string& strPath) const;
  PreviewRecorder* FindRecorderLocked(NCL::Preview* pPreview) const;
  void WriteDataLocked(PreviewRecorder& recorder, int32_t hStream, const uint8_t* pbyData,
                       uint32_t dwLength, uint32_t dwFrameType);
  void PostDiskFull();

  const tagStorageServices m_stServices;

  // Serialises the disk choice (the monitor, the window thread in SetSettings); taken before any
  // other lock.
  std::mutex m_lockDiskChoice;
  std::atomic<std::size_t> m_nCurrentDisk{npos};
  LocalStorageSettings m_stSettings;
  mutable std::shared_mutex m_lockSettings;

  mutable std::shared_mutex m_lockRecorders;
  std::map<NCL::Preview*, std::unique_ptr<PreviewRecorder>> m_mapRecorders;
  std::map<int32_t, CachedFileHeader> m_mapHeaders;

  std::atomic<bool> m_bStorageFull{false};

  mutable std::shared_mutex m_lockIndex;
  CRecordIndex m_cIndex;
  // While a rebuild walks the folders, the files closed meanwhile, to be kept in the new index.
  bool m_bRebuilding = false;
  std::vector<RecordIndexEntry> m_vecAddedDuringRebuild;

  mutable std::mutex m_lockOpenFiles;
  std::multiset<std::string> m_setOpenFiles;

  mutable std::mutex m_lockDevice;
  NCL::DVSADevice* m_pDevice = nullptr;
  std::string m_strDeviceMac;

  std::mutex m_lockWorkers;  // the UI thread's: Start, Stop, the rebuild thread
  CStorageWorker m_cMonitor;
  CStorageWorker m_cOfflineSender;
  std::thread m_rebuildThread;
  std::atomic<bool> m_bCancelRebuild{false};

  std::mutex m_lockSink;
  std::mutex m_lockPictureRoots;  // the read, add and write of "PictureRoots"
  IMessageSink* m_pMainViewSink = nullptr;
};

}  // namespace NvrStorage
