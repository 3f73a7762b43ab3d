#pragma once

// The local download manager: copies a batch of files of a search result into a local folder on
// one worker thread, reporting each step to the window that started it by posted messages
// (DownloadMessages.h). Rows with a device are fetched through a device file transfer; rows without
// one are local files (recordings, pictures) copied on disk, 512 KiB at a time. A file is tried
// three times; a third failure ends the batch.
//
//   CDownloadManager::Instance().Start(&window, nullptr, vecRows, "/home/u/Videos");
//   ... WM_DOWNLOAD_BEGINALL, BEGINONE, PROGRESS ..., OVERONE, ..., OVERALL
//   CDownloadManager::Instance().Stop();   // before the rows change; waits for the worker
//
// The worker copies the rows and the folder: the window may change its list meanwhile. Messages
// are posted, never sent, so Stop may wait for the worker on the window's thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "IDeviceFileTransfer.h"
#include "IMessageSink.h"
#include "NclRecords.h"

namespace NvrDownload {

class CDownloadManager {
 public:
  static constexpr std::size_t kCopyBlockBytes = 524288;
  static constexpr int kTries = 3;

  // The result of one try of a file.
  enum eTryResult : int32_t { eDone = 0, eStopped = 1, eFailed = 2, eNetworkLost = 3 };

  static CDownloadManager& Instance();
  // pollPeriod: how often a device transfer's percent is asked (200 ms).
  explicit CDownloadManager(std::chrono::milliseconds pollPeriod = std::chrono::milliseconds(200));
  // Stops the batch and waits for the worker.
  ~CDownloadManager();
  CDownloadManager(const CDownloadManager&) = delete;
  CDownloadManager& operator=(const CDownloadManager&) = delete;

  // Starts a batch: with a device (fetched from it) or none (local copies). A batch still running
  // is stopped and waited for first. The owner is not owned and must take posts until the worker
  // ended (Stop).
  void Start(NvrStorage::IMessageSink* pOwner, NCL::DVSADevice* pDevice,
             const std::vector<NCL::PlaybackFileItem>& vecRows, const std::string& strFolder);
  // The same with the device transfer given (null: local copies).
  void Start(NvrStorage::IMessageSink* pOwner, std::shared_ptr<IDeviceFileTransfer> pTransfer,
             const std::vector<NCL::PlaybackFileItem>& vecRows, const std::string& strFolder);
  void RequestStop();
  bool IsStopRequested() const { return m_bStopRequested.load(); }
  // Requests the stop and waits for the worker.
  void Stop();
  // The worker's last act before its final message: stop requested, not busy.
  void Finished();
  bool IsBusy() const { return m_bBusy.load(); }

  // Where a row goes: the folder, '/', and the part of the row's path after its last '/' (the
  // whole path without one) as one safe file name.
  static std::string TargetPathOf(const std::string& strFolder, const std::string& strRowPath);

 private:
  class CDownloader;

  // Waits the poll period or until a stop is requested.
  void WaitPoll();

  const std::chrono::milliseconds m_pollPeriod;
  std::atomic<bool> m_bBusy{false};
  std::atomic<bool> m_bStopRequested{false};
  std::mutex m_lockWorker;  // Start and Stop
  std::thread m_worker;
  std::mutex m_lockWait;
  std::condition_variable m_cvStop;
};

}  // namespace NvrDownload
