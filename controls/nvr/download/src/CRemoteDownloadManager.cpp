/*
 * Downloads a time section of one channel from a device into files, and separately asks how large
 * such a section is. Start launches a worker that opens a stream on the unit, polls its position
 * and posts progress, starting over after a failure. Meanwhile the unit calls FileNameReport
 * through g_pDownloading to ask for file names and to report bytes and the end; atomics carry that
 * news to the worker. The size path needs SubscribeEvent first: GetDataSize sends a request id,
 * and SizeEvent posts the answer bearing the same id. Owner and device must outlive the worker.
 */
#include "CRemoteDownloadManager.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "CControlLogger.h"
#include "DVSADevice.h"
#include "DebugLogMessage.h"
#include "DownloadMessages.h"
#include "ICiu.h"
#include "NclRecords.h"
#include "StoragePaths.h"

namespace NvrDownload {

namespace {

// The manager whose download the unit's file-name callback reports on (one at a time).
std::atomic<CRemoteDownloadManager*> g_pDownloading{nullptr};

// 10:20:30 becomes 36000 + 1200 + 30 = 37230. The date is dropped, so positions can be compared
// only within a single day.
int64_t SecondsOfDay(const HistoryStreamTime& stTime) {
  return static_cast<int64_t>(stTime.m_wHour) * 3600 + stTime.m_wMinute * 60 + stTime.m_wSecond;
}

}  // namespace

// The worker's function object: its own copies of the condition and the folder.
class CRemoteDownloadManager::CRemoteDownloader {
 public:
  CRemoteDownloader(CRemoteDownloadManager& manager, IRemoteDownloadWindow* pOwner, NCL::DVSADevice* pDevice,
                    const HistoryStreamCreatePara& stCondition, uint32_t dwFileMegabytes)
      : m_manager(manager),
        m_pOwner(pOwner),
        m_pDevice(pDevice),
        m_stCondition(stCondition),
        m_dwFileMegabytes(dwFileMegabytes),
        m_llSectionBegin(SecondsOfDay(stCondition.m_stBeginTime)),
        m_llSectionEnd(SecondsOfDay(stCondition.m_stEndTime)) {}

  void operator()() {
    NVR_DEBUG_LOG << "Remote download thread enter";
    Run();
    NVR_DEBUG_LOG << "Remote download thread exit";
  }

 private:
  void Post(uint32_t nMessage) {
    if (m_pOwner != nullptr) m_pOwner->Post(nMessage, 0, 0);
  }

  void Run() {
    NVR_DEBUG_LOG << "++++ CRemoteDownloader get progress enter";
    Post(WM_DOWNLOAD_BEGINALL);
    if (m_manager.IsStopRequested()) {
      m_manager.DownloadingStopped();
      Post(WM_DOWNLOAD_INTERRUPT);
      return;
    }
    for (int iTry = 0; iTry < kTries; ++iTry) {
      const int32_t nResult = Download();
      if (nResult == eStopped) {
        m_manager.DownloadingStopped();
        Post(WM_DOWNLOAD_INTERRUPT);
        return;
      }
      if (nResult == eComplete) break;
      NvrCommon::ControlDebugPrint("download error:times-%d", iTry);
      if (iTry + 1 == kTries) {
        m_manager.DownloadingStopped();
        Post(WM_DOWNLOAD_FAILED);
        return;
      }
      NVR_DEBUG_LOG << "Download failed, try again";
    }
    m_manager.DownloadingStopped();
    Post(WM_DOWNLOAD_OVERALL);
    NVR_DEBUG_LOG << "---- CRemoteDownloader get progress exit";
  }

  int32_t Download() {
    if (!StartDownload()) return eFailed;
    while (true) {
      // Completion is tested before the stop flag, so a download that has already ended is not
      // reported as interrupted.
      if (m_manager.IsComplete()) {
        // The unit also ends a download when the next file cannot be opened: that end is a
        // failure, never a complete download.
        if (m_manager.m_bEndedByFailure.load()) {
          NVR_DEBUG_LOG << "DM: the next file could not be opened";
          StopDownload();
          return eFailed;
        }
        NVR_DEBUG_LOG << "DM: complete!";
        NvrCommon::ControlDebugPrint("succeed:CRemoteDownloader-download!");
        break;
      }
      if (m_manager.IsStopRequested()) {
        StopDownload();
        NvrCommon::ControlDebugPrint("cancel: CRemoteDownloader-StopDownload()!");
        return eStopped;
      }
      if (m_manager.m_bTransferActive.load()) {
        int64_t llPosition = 0;
        // A position of 0 or one inside the section is taken; others are skipped until the next
        // poll. For 10:00:00 to 11:00:00 the range is 36000..39600, so 36600 passes and 39700 does
        // not.
        if (GetProgress(llPosition) &&
            (llPosition == 0 || (llPosition >= m_llSectionBegin && llPosition <= m_llSectionEnd))) {
          if (llPosition != m_llLastPosted || llPosition == m_llSectionEnd) {
            m_llLastPosted = llPosition;
            tagRemoteDownloadProgress stProgress;
            stProgress.dwPosition = static_cast<uint32_t>(llPosition);
            stProgress.qwDownloadedBytes = m_manager.m_qwDownloadedBytes.load();
            stProgress.dwTransferActive = m_manager.m_bTransferActive.load() ? 1 : 0;
            // A copy goes with the message: the window reads it when it handles it.
            if (m_pOwner != nullptr) m_pOwner->PostProgress(stProgress);
          }
          // Reaching the end second finishes the download without waiting for the unit's own
          // completion report.
          if (llPosition == m_llSectionEnd) break;
        }
      }
      m_manager.WaitPoll();
    }
    StopDownload();
    return eComplete;
  }

  bool StartDownload() {
    // State left by an earlier try is cleared before the unit is called, since its callback may
    // write these members as soon as the stream starts.
    m_manager.m_qwDownloadedBytes.store(0);
    m_manager.m_bTransferActive.store(false);
    m_manager.m_bNameOutstanding.store(false);
    m_manager.m_bEndedByFailure.store(false);
    m_manager.SetComplete(false);
    m_hStream = -1;
    const HistoryStreamTime& stBegin = m_stCondition.m_stBeginTime;
    const HistoryStreamTime& stEnd = m_stCondition.m_stEndTime;
    NvrCommon::ControlDebugPrint("KestoCIU_HistoryStreamDownload start %d-%d-%d %d:%d:%d\n", stBegin.m_wYear,
                                 stBegin.m_wMonth, stBegin.m_wDay, stBegin.m_wHour, stBegin.m_wMinute,
                                 stBegin.m_wSecond);
    NvrCommon::ControlDebugPrint("KestoCIU_HistoryStreamDownload stop %d-%d-%d %d:%d:%d\n", stEnd.m_wYear,
                                 stEnd.m_wMonth, stEnd.m_wDay, stEnd.m_wHour, stEnd.m_wMinute, stEnd.m_wSecond);
    const int32_t hUser = m_pDevice != nullptr ? m_pDevice->GetHandle() : -1;
    // The name callback has no user pointer, so the manager is published here, before the call
    // that hands the callback to the unit.
    g_pDownloading.store(&m_manager);
    int32_t hStream = -1;
    // The size goes over in bytes: 256 megabytes become 268435456. The product is 32-bit, so the
    // megabyte count must stay below 4096.
    const int32_t nResult = NCL::Ciu().HistoryStreamMultiTypeDownload(
        &hStream, static_cast<uint32_t>(hUser), &m_stCondition, &CRemoteDownloadManager::SpecifyFileNameCB,
        m_dwFileMegabytes * 1048576u);
    if (nResult != 0) return false;
    m_hStream = hStream;
    return true;
  }

  // The last posted position returns to -1, which no position can equal, so a new try posts its
  // first position even if it matches the last one posted.
  bool StopDownload() {
    const int32_t nResult = NCL::Ciu().HistoryStreamDownloadDestory(m_hStream);
    NVR_DEBUG_LOG << "KestoCIU_HistoryStreamDownloadDestory " << nResult;
    m_llLastPosted = -1;
    m_hStream = -1;
    return nResult == 0;
  }

  bool GetProgress(int64_t& llPosition) {
    if (m_hStream == -1) return false;
    HistoryStreamTime stTime{};
    if (NCL::Ciu().HistoryStreamPosition(m_hStream, 1, &stTime) != 0) return false;
    NvrCommon::ControlDebugPrint("GetDownloadProgress %d-%d-%d %d:%d:%d\n", stTime.m_wYear, stTime.m_wMonth,
                                 stTime.m_wDay, stTime.m_wHour, stTime.m_wMinute, stTime.m_wSecond);
    llPosition = SecondsOfDay(stTime);
    return true;
  }

  CRemoteDownloadManager& m_manager;
  IRemoteDownloadWindow* const m_pOwner;
  NCL::DVSADevice* const m_pDevice;
  HistoryStreamCreatePara m_stCondition;
  const uint32_t m_dwFileMegabytes;
  const int64_t m_llSectionBegin;
  const int64_t m_llSectionEnd;
  int32_t m_hStream = -1;
  int64_t m_llLastPosted = -1;
};

CRemoteDownloadManager& CRemoteDownloadManager::Instance() {
  static CRemoteDownloadManager s_manager;
  return s_manager;
}

CRemoteDownloadManager::CRemoteDownloadManager(std::chrono::milliseconds pollPeriod) : m_pollPeriod(pollPeriod) {}

CRemoteDownloadManager::~CRemoteDownloadManager() {
  Stop();
  // The worker is gone by now and cannot publish the manager again. Only this manager's own
  // registration is withdrawn; another's stays. The local copy is needed because
  // compare_exchange_strong writes the value it found into its first argument when the two differ.
  CRemoteDownloadManager* pThis = this;
  g_pDownloading.compare_exchange_strong(pThis, nullptr);
}

void CRemoteDownloadManager::Start(IRemoteDownloadWindow* pOwner, NCL::DVSADevice* pDevice,
                                   const HistoryStreamCreatePara& stCondition, uint32_t dwFileMegabytes,
                                   const std::string& strFolder) {
  NVR_DEBUG_LOG << "CRemoteDownloadManager::Start";
  std::lock_guard<std::mutex> guard(m_lockWorker);
  // An earlier worker is ended and waited for, never left running unjoined.
  RequestStop();
  if (m_worker.joinable()) m_worker.join();
  {
    // The names have their own lock because the file-name callback reads them through
    // MakeDownloadFileName; they change only after the earlier worker has gone.
    std::lock_guard<std::mutex> names(m_lockNames);
    m_strFolder = strFolder;
    m_strDeviceKey = NvrStorage::DeviceKeyOf(pDevice != nullptr ? pDevice->GetMacAddress() : "");
    m_nChannelNumber = static_cast<int32_t>(stCondition.m_dwChannel) + 1;
  }
  // Set after the join, since the old worker leaves the stop flag raised, and before the thread
  // starts, since the new one checks that flag first.
  m_bBusy.store(true);
  m_bStopRequested.store(false);
  m_worker = std::thread(CRemoteDownloader(*this, pOwner, pDevice, stCondition, dwFileMegabytes));
}

void CRemoteDownloadManager::RequestStop() {
  {
    // Taking the wait's lock keeps the change from slipping in between WaitPoll's test and its
    // sleep, which would cost a full poll period.
    std::lock_guard<std::mutex> guard(m_lockWait);
    m_bStopRequested.store(true);
  }
  m_cvStop.notify_all();
}

void CRemoteDownloadManager::Stop() {
  std::lock_guard<std::mutex> guard(m_lockWorker);
  RequestStop();
  if (m_worker.joinable()) m_worker.join();
}

void CRemoteDownloadManager::DownloadingStopped() {
  m_bStopRequested.store(true);
  m_bBusy.store(false);
  NVR_DEBUG_LOG << "CRemoteDownloadManager::DownloadingStopped";
}

void CRemoteDownloadManager::WaitPoll() {
  std::unique_lock<std::mutex> lock(m_lockWait);
  m_cvStop.wait_for(lock, m_pollPeriod, [this] { return m_bStopRequested.load(); });
}

bool CRemoteDownloadManager::SubscribeEvent(int32_t hUser, NvrStorage::IMessageSink* pWindow) {
  NvrCommon::ControlDebugPrint("CRemoteDownloadManager::SubscribeEvent");
  // The handle and window are stored before subscribing, because an event may come before the call
  // returns. The manager goes along as the user pointer and must stay alive while the subscription
  // lasts.
  m_hSubscribedUser.store(hUser);
  {
    std::lock_guard<std::mutex> guard(m_lockWindow);
    m_pSizeWindow = pWindow;
  }
  return NCL::Ciu().SubscribeEvent(hUser, kHistoryStreamEvents, &CRemoteDownloadManager::CBUserEvent, this) == 0;
}

bool CRemoteDownloadManager::UnSubscribeEvent() {
  NvrCommon::ControlDebugPrint("CRemoteDownloadManager::UnSubscribeEvent0");
  const int32_t hUser = m_hSubscribedUser.load();
  if (hUser == -1) return true;
  NvrCommon::ControlDebugPrint("CRemoteDownloadManager::UnSubscribeEvent1");
  if (NCL::Ciu().UnSubscribeEvent(hUser, kHistoryStreamEvents) != 0) return false;
  m_hSubscribedUser.store(-1);
  std::lock_guard<std::mutex> guard(m_lockWindow);
  m_pSizeWindow = nullptr;
  return true;
}

bool CRemoteDownloadManager::GetDataSize(const HistoryStreamCreatePara& stCondition) {
  char acBegin[15];
  char acEnd[15];
  const HistoryStreamTime& stB = stCondition.m_stBeginTime;
  const HistoryStreamTime& stE = stCondition.m_stEndTime;
  NCL::FormatQueryTimeText(stB.m_wYear, stB.m_wMonth, stB.m_wDay, stB.m_wHour, stB.m_wMinute, stB.m_wSecond, acBegin);
  NCL::FormatQueryTimeText(stE.m_wYear, stE.m_wMonth, stE.m_wDay, stE.m_wHour, stE.m_wMinute, stE.m_wSecond, acEnd);
  NvrCommon::ControlDebugPrint("KestoCIU_GetDataSize: begintime-%s  endtime-%s", acBegin, acEnd);
  // The channel bit of a channel the mask cannot name would be no channel at all.
  if (stCondition.m_dwChannel >= 32) return false;
  static std::mt19937 s_random{std::random_device{}()};
  static std::mutex s_lockRandom;
  uint32_t dwId = 0;
  {
    std::lock_guard<std::mutex> guard(s_lockRandom);
    dwId = static_cast<uint32_t>(std::time(nullptr)) + static_cast<uint32_t>(s_random() & 0x7FFF);
  }
  // Stored before the request goes out, since SizeEvent may compare the id before the call
  // returns.
  m_dwSizeRequestId.store(dwId);
  uint32_t dwSize = 0;
  // Channel 3 becomes the mask 8. True only means that the request was accepted: dwSize is not
  // read, the size comes through SizeEvent.
  return NCL::Ciu().GetMultiTypeDataSize(m_hSubscribedUser.load(), 1u << stCondition.m_dwChannel,
                                         stCondition.m_dwDiskGroup, stCondition.m_dwStreamType, acBegin, acEnd,
                                         dwId, &dwSize) == 0;
}

int32_t CRemoteDownloadManager::CBUserEvent(int32_t, uint32_t dwEventBits, uint32_t dwKind, uint32_t dwValue1,
                                            uint32_t dwValue2, void* pUser) {
  NvrCommon::ControlDebugPrint("CRemoteDownloadManager::CBUserEvent ---");
  if (pUser != nullptr) static_cast<CRemoteDownloadManager*>(pUser)->SizeEvent(dwEventBits, dwKind, dwValue1, dwValue2);
  return 1;
}

void CRemoteDownloadManager::SizeEvent(uint32_t dwEventBits, uint32_t dwKind, uint32_t dwValue1, uint32_t dwValue2) {
  if ((dwEventBits & kHistoryStreamEvents) == 0) return;
  // Held through the Post, so UnSubscribeEvent cannot clear the window during a running event. The
  // lock is not recursive: Post must not call back into the subscription methods.
  std::lock_guard<std::mutex> guard(m_lockWindow);
  NvrCommon::ControlDebugPrint("HistoryStreamEvent1: diskspace hWnd[%x] %d %d %d %d",
                               static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_pSizeWindow)), dwEventBits, dwKind,
                               dwValue1, dwValue2);
  // Only the newest request counts: after the ids 500 and 900 an answer bearing 500 is dropped.
  if (dwKind != 1 || dwValue1 != m_dwSizeRequestId.load()) return;
  NvrCommon::ControlDebugPrint("HistoryStreamEvent: diskspace hWnd[%x] %d %d",
                               static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_pSizeWindow)), dwValue1, dwValue2);
  // The size passes through int32_t, so values from 2147483648 up arrive negative: 4294967295
  // arrives as -1.
  if (m_pSizeWindow != nullptr)
    m_pSizeWindow->Post(WM_DOWNLOAD_SIZE, static_cast<intptr_t>(dwValue1), static_cast<intptr_t>(static_cast<int32_t>(dwValue2)));
}

int32_t CRemoteDownloadManager::SpecifyFileNameCB(int32_t, int32_t nStatus, char* pszName, const KestoSystemTime* pTime,
                                                  uint32_t dwValue1, uint32_t dwValue2) {
  CRemoteDownloadManager* pManager = g_pDownloading.load();
  return pManager != nullptr ? pManager->FileNameReport(nStatus, pszName, pTime, dwValue1, dwValue2) : 0;
}

// A null name or status -1 reports bytes, 2 a left-out frame and 1 the end; other values ask for a
// name to be written to pszName. The answer is 1, or 0 when no name can be given.
int32_t CRemoteDownloadManager::FileNameReport(int32_t nStatus, char* pszName, const KestoSystemTime* pTime,
                                               uint32_t dwValue1, uint32_t dwValue2) {
  if (pszName == nullptr || nStatus == -1) {
    // The count comes in two halves: low 5 and high 1 give 4294967301.
    m_qwDownloadedBytes.store(static_cast<uint64_t>(dwValue1) | static_cast<uint64_t>(dwValue2) << 32);
    m_bTransferActive.store(true);
    // Bytes arriving show that the file last named was opened, so an end after this is a normal
    // one.
    m_bNameOutstanding.store(false);
    return 1;
  }
  if (nStatus == 2) {
    // The unit left out one frame too large for an AVI file and goes on with the same file: the
    // download neither ends nor asks for a name.
    NvrCommon::ControlDebugPrint("SpecifyFileName --- a frame too large for the file was left out");
    return 1;
  }
  if (nStatus == 1) {
    NvrCommon::ControlDebugPrint("SpecifyFileName --- complete!");
    m_bTransferActive.store(false);
    // A name asked for with no bytes reported since means that the next file was not opened. The
    // failure flag is set before completion, because Download reads it once it sees completion.
    if (m_bNameOutstanding.load()) m_bEndedByFailure.store(true);
    SetComplete(true);
    return 1;
  }
  m_bTransferActive.store(true);
  // Set even if the name is refused below, so that an end which follows counts as a failure.
  m_bNameOutstanding.store(true);
  const std::string strName = pTime != nullptr ? MakeDownloadFileName(*pTime) : std::string();
  // A name the unit's buffer cannot hold whole is refused, never cut into another file's name.
  if (strName.empty() || strName.size() > kMaxNameLength) return 0;
  // The extra byte is the terminator; the unit's buffer must hold kMaxNameLength + 1 bytes.
  std::memcpy(pszName, strName.c_str(), strName.size() + 1);
  NvrCommon::ControlDebugPrint("%s\n", pszName);
  return 1;
}

std::string CRemoteDownloadManager::MakeDownloadFileName(const KestoSystemTime& stTime) const {
  std::lock_guard<std::mutex> guard(m_lockNames);
  if (m_strFolder.empty()) return {};
  // The unit gives the time of the file's first frame as the frame carries it: the whole year and
  // the month 1..12.
  char acName[96];
  // Channel number 1 at 2025-06-01 10:11:12 gives -01-20250601101112.mp4, placed after the folder
  // and device key. Seven numbers of at most 11 characters and 6 fixed characters need 84 bytes
  // with the terminator, so nothing is cut.
  std::snprintf(acName, sizeof acName, "-%02d-%d%02d%02d%02d%02d%02d.mp4", m_nChannelNumber, stTime.m_wYear,
                stTime.m_wMonth, stTime.m_wDay, stTime.m_wHour, stTime.m_wMinute, stTime.m_wSecond);
  const std::string strSeparator = m_strFolder.back() == '/' ? "" : "/";
  return m_strFolder + strSeparator + m_strDeviceKey + acName;
}

}  // namespace NvrDownload
