/*
 * Copies the files of a batch of rows into a folder on one worker thread, either from local paths
 * or through a device transfer, and posts its progress to the owner. Start ends and joins an
 * earlier worker, sets the flags and launches a CDownloader, which walks its own copy of the rows
 * and tries a failed row again. The worker shares the stop flag, the busy flag and the poll wait
 * with the manager; RequestStop raises the flag and wakes the wait. The owner, and the device
 * behind a transfer, must stay alive until the worker has been joined.
 */
#include "CDownloadManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "CSafePath.h"
#include "DebugLogMessage.h"
#include "DownloadMessages.h"

namespace NvrDownload {

namespace {

// Repeats read until the wanted bytes are in, because one read may deliver less. End of file also
// returns true with nRead short (1000 asked, file ends after 600: nRead is 600), so the caller
// must compare the counts.
bool ReadAll(int hFile, uint8_t* pbyBuffer, std::size_t nLength, std::size_t& nRead) {
  nRead = 0;
  while (nRead < nLength) {
    const ssize_t n = read(hFile, pbyBuffer + nRead, nLength - nRead);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    nRead += static_cast<std::size_t>(n);
  }
  return true;
}

// A write may take only part of the data, so the rest is sent from nDone on. A result of 0 counts
// as a failure, otherwise the loop could spin without moving forward.
bool WriteAll(int hFile, const uint8_t* pbyData, std::size_t nLength) {
  std::size_t nDone = 0;
  while (nDone < nLength) {
    const ssize_t n = write(hFile, pbyData + nDone, nLength - nDone);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    nDone += static_cast<std::size_t>(n);
  }
  return true;
}

// An existing file of exactly the row's length counts as copied already.
bool HasCopy(const std::string& strTarget, uint32_t dwSize) {
  struct stat st {};
  return stat(strTarget.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == dwSize;
}

class CFileHandle {
 public:
  explicit CFileHandle(int hFile) : m_hFile(hFile) {}
  ~CFileHandle() {
    if (m_hFile >= 0) close(m_hFile);
  }
  // A copy would close the same descriptor twice, perhaps after its number had been given to
  // another file.
  CFileHandle(const CFileHandle&) = delete;
  CFileHandle& operator=(const CFileHandle&) = delete;
  int Get() const { return m_hFile; }

 private:
  int m_hFile;
};

}  // namespace

// The worker's function object: its own copies of the rows and the folder.
class CDownloadManager::CDownloader {
 public:
  CDownloader(CDownloadManager& manager, NvrStorage::IMessageSink* pOwner,
              std::shared_ptr<IDeviceFileTransfer> pTransfer, std::vector<NCL::PlaybackFileItem> vecRows,
              std::string strFolder)
      : m_manager(manager),
        m_pOwner(pOwner),
        m_pTransfer(std::move(pTransfer)),
        m_vecRows(std::move(vecRows)),
        m_strFolder(std::move(strFolder)) {}

  void operator()() {
    NVR_DEBUG_LOG << "++++ download thread";
    if (!m_vecRows.empty()) {
      Run();
    } else {
      m_manager.Finished();
    }
    NVR_DEBUG_LOG << "---- download thread";
  }

 private:
  void Post(uint32_t nMessage, intptr_t wParam = 0) {
    if (m_pOwner != nullptr) m_pOwner->Post(nMessage, wParam, 0);
  }

  void Run() {
    NVR_DEBUG_LOG << "DM: " << m_vecRows.size() << " files";
    // The window knows its list; the message tells how many files the batch took from it.
    Post(WM_DOWNLOAD_BEGINALL, static_cast<intptr_t>(m_vecRows.size()));
    uint32_t nFinal = WM_DOWNLOAD_OVERALL;
    for (std::size_t i = 0; i < m_vecRows.size() && nFinal == WM_DOWNLOAD_OVERALL; ++i) {
      if (m_manager.IsStopRequested()) {
        nFinal = WM_DOWNLOAD_INTERRUPT;
        break;
      }
      Post(WM_DOWNLOAD_BEGINONE, static_cast<intptr_t>(i));
      for (int iTry = 0; iTry < kTries; ++iTry) {
        const int32_t nResult = m_pTransfer ? DownloadFile(m_vecRows[i]) : BackupFile(m_vecRows[i]);
        if (nResult == eDone) {
          Post(WM_DOWNLOAD_OVERONE);
          break;
        }
        if (nResult == eStopped) {
          nFinal = WM_DOWNLOAD_INTERRUPT;
          break;
        }
        if (nResult == eNetworkLost) {
          NVR_DEBUG_LOG << "Download NetWork Error, try again";
          m_manager.Finished();
          Post(WM_ERR_NETOFF_DOWNLOAD);
          break;
        }
        if (iTry + 1 == kTries) {
          // The last try gives up the whole batch: rows after this one are not started.
          nFinal = WM_DOWNLOAD_FAILED;
        } else {
          NVR_DEBUG_LOG << "Download failed, try again";
        }
      }
    }
    // The flags change before the final post, so a window that handles the message at once finds
    // the manager no longer busy.
    m_manager.Finished();
    Post(nFinal);
  }

  void PostProgress(int32_t nPercent) {
    if (nPercent == m_nLastProgress) return;
    m_nLastProgress = nPercent;
    Post(WM_DOWNLOAD_PROGRESS, nPercent);
  }

  int32_t BackupFile(const NCL::PlaybackFileItem& stRow) {
    if (stRow.dwSize == 0) return eDone;
    const std::string strTarget = TargetPathOf(m_strFolder, stRow.strPath);
    if (HasCopy(strTarget, stRow.dwSize)) return eDone;
    // A source or target that cannot be opened is a failed try, never a file done: the batch
    // tries again and then reports the failure.
    const CFileHandle source(open(stRow.strPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.Get() < 0) {
      NVR_DEBUG_LOG << "DM: cannot open " << stRow.strPath << ": " << std::strerror(errno);
      return eFailed;
    }
    NVR_DEBUG_LOG << "backup " << strTarget;
    // O_TRUNC makes a new try start from an empty file, and 0600 limits a newly created copy to
    // its owner.
    const CFileHandle target(open(strTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (target.Get() < 0) {
      NVR_DEBUG_LOG << "DM: cannot create " << strTarget << ": " << std::strerror(errno);
      return eFailed;
    }
    std::vector<uint8_t> vecBuffer(kCopyBlockBytes);
    uint64_t qwCopied = 0;
    while (qwCopied < stRow.dwSize) {
      if (m_manager.IsStopRequested()) return eStopped;
      const std::size_t nWanted = static_cast<std::size_t>(std::min<uint64_t>(kCopyBlockBytes, stRow.dwSize - qwCopied));
      std::size_t nRead = 0;
      // A source shorter than its row, or a write the disk refuses, leaves the copy incomplete.
      if (!ReadAll(source.Get(), vecBuffer.data(), nWanted, nRead) || nRead != nWanted ||
          !WriteAll(target.Get(), vecBuffer.data(), nRead)) {
        NVR_DEBUG_LOG << "DM: copy of " << stRow.strPath << " failed after " << qwCopied << " bytes";
        return eFailed;
      }
      qwCopied += nRead;
      // The product is 64-bit because qwCopied is; 3000000000 times 100 would not fit in 32 bits.
      // With 750 of 1000 bytes copied the result is 75.
      PostProgress(static_cast<int32_t>(qwCopied * 100 / stRow.dwSize));
    }
    return eDone;
  }

  int32_t DownloadFile(const NCL::PlaybackFileItem& stRow) {
    if (stRow.dwSize == 0) return eDone;
    const std::string strTarget = TargetPathOf(m_strFolder, stRow.strPath);
    if (HasCopy(strTarget, stRow.dwSize)) return eDone;
    NVR_DEBUG_LOG << "downloading " << strTarget;
    const int32_t hTransfer = m_pTransfer->Start(stRow, strTarget);
    if (hTransfer == -1) return eFailed;
    while (true) {
      // From here on each way out stops the transfer by its handle, so a started one is not left
      // running.
      if (m_manager.IsStopRequested()) {
        m_pTransfer->Stop(hTransfer);
        return eStopped;
      }
      const int32_t nPercent = m_pTransfer->Progress(hTransfer);
      // 101 is tested before the range check, which would otherwise take a lost network for an
      // ordinary failure.
      if (nPercent == 101) {
        NVR_DEBUG_LOG << "DM: NetWork Error, failed with result " << nPercent;
        m_pTransfer->Stop(hTransfer);
        return eNetworkLost;
      }
      if (nPercent < 0 || nPercent > 100) {
        NVR_DEBUG_LOG << "DM: failed with result " << nPercent;
        m_pTransfer->Stop(hTransfer);
        return eFailed;
      }
      PostProgress(nPercent);
      if (nPercent >= 100) {
        m_pTransfer->Stop(hTransfer);
        return eDone;
      }
      m_manager.WaitPoll();
    }
  }

  CDownloadManager& m_manager;
  NvrStorage::IMessageSink* const m_pOwner;
  const std::shared_ptr<IDeviceFileTransfer> m_pTransfer;
  const std::vector<NCL::PlaybackFileItem> m_vecRows;
  const std::string m_strFolder;
  // Not reset between files: a file that reaches the percent the last one ended on posts nothing.
  int32_t m_nLastProgress = 0;
};

CDownloadManager& CDownloadManager::Instance() {
  static CDownloadManager s_manager;
  return s_manager;
}

CDownloadManager::CDownloadManager(std::chrono::milliseconds pollPeriod) : m_pollPeriod(pollPeriod) {}

CDownloadManager::~CDownloadManager() { Stop(); }

void CDownloadManager::Start(NvrStorage::IMessageSink* pOwner, NCL::DVSADevice* pDevice,
                             const std::vector<NCL::PlaybackFileItem>& vecRows, const std::string& strFolder) {
  // The conditional yields a shared_ptr, so this calls the overload below and not itself. A null
  // device gives a null transfer, which makes the worker copy local files.
  Start(pOwner, pDevice != nullptr ? std::make_shared<CDeviceFileTransfer>(*pDevice) : nullptr, vecRows, strFolder);
}

void CDownloadManager::Start(NvrStorage::IMessageSink* pOwner, std::shared_ptr<IDeviceFileTransfer> pTransfer,
                             const std::vector<NCL::PlaybackFileItem>& vecRows, const std::string& strFolder) {
  std::lock_guard<std::mutex> guard(m_lockWorker);
  // An earlier worker is ended and waited for, never left running unjoined.
  RequestStop();
  if (m_worker.joinable()) m_worker.join();
  // Set only after the join, because the old worker's Finished clears busy and raises the stop
  // flag, and before the new thread exists, because the worker reads the stop flag before its
  // first row.
  m_bBusy.store(true);
  m_bStopRequested.store(false);
  m_worker = std::thread(CDownloader(*this, pOwner, std::move(pTransfer), vecRows, strFolder));
}

void CDownloadManager::RequestStop() {
  {
    // The flag changes under the wait's lock, so the change cannot fall between WaitPoll's test
    // and its sleep and lose the wake-up.
    std::lock_guard<std::mutex> guard(m_lockWait);
    m_bStopRequested.store(true);
  }
  m_cvStop.notify_all();
}

// Returns after the worker has ended. It must not be called on the worker's own thread, for
// instance from inside an owner's Post, since a thread cannot join itself.
void CDownloadManager::Stop() {
  std::lock_guard<std::mutex> guard(m_lockWorker);
  RequestStop();
  if (m_worker.joinable()) m_worker.join();
}

void CDownloadManager::Finished() {
  m_bStopRequested.store(true);
  m_bBusy.store(false);
}

void CDownloadManager::WaitPoll() {
  std::unique_lock<std::mutex> lock(m_lockWait);
  m_cvStop.wait_for(lock, m_pollPeriod, [this] { return m_bStopRequested.load(); });
}

// Keeps what follows the last slash: /rec/a/x.mp4 with the folder /data gives /data/x.mp4 when
// SafeComponent leaves the name as it is. An empty folder gives the bare name, relative to the
// working directory.
std::string CDownloadManager::TargetPathOf(const std::string& strFolder, const std::string& strRowPath) {
  const std::size_t nSlash = strRowPath.rfind('/');
  // The name comes from a search result (a device's file list too): one component, never a path.
  const std::string strName = KestoPlatform::CSafePath::SafeComponent(
      nSlash == std::string::npos ? strRowPath : strRowPath.substr(nSlash + 1));
  if (strFolder.empty() || strFolder.back() == '/') return strFolder + strName;
  return strFolder + "/" + strName;
}

}  // namespace NvrDownload
