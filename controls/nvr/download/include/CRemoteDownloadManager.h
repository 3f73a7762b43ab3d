#pragma once

// The remote download manager: downloads one recorded section of one device channel into local
// ".mp4" files. The client interface unit receives the section (KestoCIU_HistoryStreamMultiTypeDownload)
// and writes the files, asking this manager for each file's name; one worker per download polls the
// stream's position every 300 ms, posts the progress, tries a failed start twice more and ends on
// the unit's end report or at the section end. It also asks the device for a section's data size,
// whose answer arrives as a history-stream event (64) and is posted to the subscribed window.
//
//   CRemoteDownloadManager& manager = CRemoteDownloadManager::Instance();
//   manager.SubscribeEvent(pDevice->GetHandle(), &playbackWindow);   // the playback dialog opens
//   manager.Start(&playbackWindow, pDevice, stCondition, 30, "/home/u/Videos/");
//   ... WM_DOWNLOAD_BEGINALL, WM_DOWNLOAD_PROGRESS (a copy of the record) ..., WM_DOWNLOAD_OVERALL
//   manager.Stop();                                                   // the dialog closes
//   manager.UnSubscribeEvent();
//
// Threads: the window's (start, stop, size, subscription), the worker (polling, messages) and the
// unit's (the file-name callback, the event callback). One download at a time in the process.
// File names: <folder><device key>-<channel number, 2 digits>-<YYYYMMDDhhmmss of the file's first
// frame>.mp4, with the device key of the storage (the MAC text reduced to hexadecimal digits and '-').

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "ClientApiTypes.h"
#include "IMessageSink.h"

namespace NCL {
class DVSADevice;
}

namespace NvrDownload {

// The progress of a remote download, posted with WM_DOWNLOAD_PROGRESS.
struct tagRemoteDownloadProgress {
  uint32_t dwPosition = 0;  // seconds of the day
  uint32_t dwReserved = 0;
  uint64_t qwDownloadedBytes = 0;
  uint32_t dwTransferActive = 0;
  friend bool operator==(const tagRemoteDownloadProgress&, const tagRemoteDownloadProgress&) = default;
};

// The window that started a download: its messages, and the progress as a record it owns.
class IRemoteDownloadWindow : public NvrStorage::IMessageSink {
 public:
  virtual void PostProgress(const tagRemoteDownloadProgress& stProgress) = 0;
};

class CRemoteDownloadManager {
 public:
  static constexpr int kTries = 3;
  // The longest file name the unit's name buffer holds, its terminating zero not counted.
  static constexpr std::size_t kMaxNameLength = 255;
  static constexpr uint32_t kHistoryStreamEvents = 64;

  enum eDownloadResult : int32_t { eComplete = 0, eStopped = 1, eFailed = 2 };

  static CRemoteDownloadManager& Instance();
  // pollPeriod: how often the position is asked (300 ms).
  explicit CRemoteDownloadManager(std::chrono::milliseconds pollPeriod = std::chrono::milliseconds(300));
  // Stops the download and waits for the worker.
  ~CRemoteDownloadManager();
  CRemoteDownloadManager(const CRemoteDownloadManager&) = delete;
  CRemoteDownloadManager& operator=(const CRemoteDownloadManager&) = delete;

  // Starts the download of the condition's section (begin and end on one day) into files of at
  // most dwFileMegabytes MiB in the folder. A download still running is stopped and waited for
  // first. The owner and the device are not owned; both must stay until Stop.
  void Start(IRemoteDownloadWindow* pOwner, NCL::DVSADevice* pDevice, const HistoryStreamCreatePara& stCondition,
             uint32_t dwFileMegabytes, const std::string& strFolder);
  void RequestStop();
  bool IsStopRequested() const { return m_bStopRequested.load(); }
  bool IsRunning() const { return m_bBusy.load(); }
  void SetComplete(bool bComplete) { m_bComplete.store(bComplete); }
  bool IsComplete() const { return m_bComplete.load(); }
  // Requests the stop and waits for the worker.
  void Stop();
  // The worker's last act before its final message: stop requested, not busy.
  void DownloadingStopped();

  // Subscribes to the device's history-stream events; WM_DOWNLOAD_SIZE goes to the window (not
  // owned; kept until UnSubscribeEvent). True when the unit answered 0.
  bool SubscribeEvent(int32_t hUser, NvrStorage::IMessageSink* pWindow);
  bool UnSubscribeEvent();
  // Asks the device for the data size of the condition's section under a new request id; the
  // answer arrives as an event. True when the request was accepted.
  bool GetDataSize(const HistoryStreamCreatePara& stCondition);
  uint32_t GetSizeRequestId() const { return m_dwSizeRequestId.load(); }

  // The unit's callbacks (any thread of the unit).
  static int32_t CBUserEvent(int32_t hUser, uint32_t dwEventBits, uint32_t dwKind, uint32_t dwValue1,
                             uint32_t dwValue2, void* pUser);
  static int32_t SpecifyFileNameCB(int32_t hStream, int32_t nStatus, char* pszName, const KestoSystemTime* pTime,
                                   uint32_t dwValue1, uint32_t dwValue2);

  // The name of a file whose first frame has that time; empty without a folder.
  std::string MakeDownloadFileName(const KestoSystemTime& stTime) const;

 private:
  class CRemoteDownloader;

  int32_t FileNameReport(int32_t nStatus, char* pszName, const KestoSystemTime* pTime, uint32_t dwValue1,
                         uint32_t dwValue2);
  void SizeEvent(uint32_t dwEventBits, uint32_t dwKind, uint32_t dwValue1, uint32_t dwValue2);
  void WaitPoll();

  const std::chrono::milliseconds m_pollPeriod;
  std::atomic<bool> m_bBusy{false};
  std::atomic<bool> m_bStopRequested{false};
  std::atomic<bool> m_bComplete{false};

  // What the file names are made of, set by Start (read by the unit's callback).
  mutable std::mutex m_lockNames;
  std::string m_strFolder;
  std::string m_strDeviceKey;
  int32_t m_nChannelNumber = 0;

  // The transfer as the unit reports it.
  std::atomic<uint64_t> m_qwDownloadedBytes{0};
  std::atomic<bool> m_bTransferActive{false};
  // A name was asked for and no data written since: an end report then tells that the file could
  // not be opened.
  std::atomic<bool> m_bNameOutstanding{false};
  std::atomic<bool> m_bEndedByFailure{false};

  std::atomic<uint32_t> m_dwSizeRequestId{0};
  std::atomic<int32_t> m_hSubscribedUser{-1};
  std::mutex m_lockWindow;
  NvrStorage::IMessageSink* m_pSizeWindow = nullptr;

  std::mutex m_lockWorker;  // Start and Stop
  std::thread m_worker;
  std::mutex m_lockWait;
  std::condition_variable m_cvStop;
};

}  // namespace NvrDownload
