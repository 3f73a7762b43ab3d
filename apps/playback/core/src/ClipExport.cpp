/*
 * Plans and runs the export of recorded clips to MP4 or AVI files. PlanExport picks the index rows
 * that meet a time range and works out the cut of each; Start takes such items as a job and gives
 * them to one worker thread. There Run copies the items one after another, whole or from key frame
 * to key frame, and both ways of copying end in Write. Player ports and AVI writer indexes come
 * from shared pools and have to go back on each way out. Progress, cancel and the running flag are
 * shared with the callers' threads.
 */
#include "ClipExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "CSafePath.h"
#include "CSnapshotTaker.h"
#include "QW_MP4_AVI.h"

namespace Ostrel {

namespace {

constexpr std::size_t kCopyBlock = 4096;
constexpr std::size_t kCutBlock = 2048;

// Creates one level only, so the parent must exist. When mkdir fails because the name is there
// already, stat decides: a folder, or a link to one, is accepted, a plain file is not.
bool EnsureFolder(const std::string& strPath) {
  if (::mkdir(strPath.c_str(), 0755) == 0) return true;
  struct stat st {};
  return ::stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void DoNothingFileRef(int32_t, uintptr_t) {}

}  // namespace

// Gives local time as used in folder and file names, such as 20240710-100000 for 1720598400 in
// Central European summer time. The hour repeated when summer time ends yields the same text
// twice, so the text alone is not a unique key.
std::string LocalStampText(int64_t qwTime) {
  const auto tTime = static_cast<std::time_t>(qwTime);
  std::tm stLocal{};
  localtime_r(&tTime, &stLocal);
  char acText[32];
  std::snprintf(acText, sizeof acText, "%d%02d%02d-%02d%02d%02d", stLocal.tm_year + 1900, stLocal.tm_mon + 1,
                stLocal.tm_mday, stLocal.tm_hour, stLocal.tm_min, stLocal.tm_sec);
  return acText;
}

ePlanResult PlanExport(const CRecordIndexReader& index, const std::string& strStorageFolder,
                       const std::string& strChannel, const ExportRange& stRange, eExportMode eMode,
                       std::vector<ExportItem>* pvecItems) {
  pvecItems->clear();
  if (strStorageFolder.empty()) return ePlanResult::eNoStorageFolder;
  const std::string strDay = DayKey(stRange.m_nYear, stRange.m_nMonth, stRange.m_nDay);
  bool bChannelListed = false;
  // The loop adds up with |= and so runs over the whole list; the channel must be spelled exactly
  // as in the index, since the comparison is by text.
  for (const std::string& strListed : index.Channels(strDay)) bChannelListed |= strListed == strChannel;
  if (!bChannelListed) return ePlanResult::eNotFound;
  // ClockTime converts with daylight saving as it applies on the day (tm_isdst = -1): a summer
  // range is not an hour off.
  const int64_t rs = ClockTime(stRange.m_nYear, stRange.m_nMonth, stRange.m_nDay, stRange.m_stStart);
  const int64_t re = ClockTime(stRange.m_nYear, stRange.m_nMonth, stRange.m_nDay, stRange.m_stEnd);
  // An empty or reversed range ends here, so the tests below can rely on rs < re.
  if (rs >= re) return ePlanResult::eNotFound;
  for (const IndexRow& row : index.ChannelRows(strDay, strChannel)) {
    const int64_t s = row.m_qwStart;
    const int64_t e = row.m_qwEnd;
    // A row takes part when it starts in the range, ends in it, or covers it. With a range of
    // 10:00 to 11:00, a row of 09:50 to 10:20 comes in by its end and one of 09:00 to 12:00 by
    // covering; a row starting at 11:00 sharp stays out.
    const bool bTakesPart = (rs <= s && s < re) || (rs <= e && e < re) || (s <= rs && e >= re);
    if (!bTakesPart) continue;
    ExportItem item;
    item.m_strRecordName = row.m_strRecordName;
    item.m_qwFileStart = s;
    item.m_qwFileEnd = e;
    // A cut is needed only where a range border lies strictly inside the row. For 09:50 to 10:20
    // against 10:00 to 11:00 the cut runs from 10:00 to 10:20; outside eCut mode the item keeps
    // the row's own times, and so does its file name.
    item.m_bNeedsCut = eMode == eExportMode::eCut && ((s < rs && rs < e) || (s < re && re < e));
    item.m_qwCutStart = item.m_bNeedsCut && s < rs ? rs : s;
    item.m_qwCutEnd = item.m_bNeedsCut && e > re ? re : e;
    item.m_strStartText = LocalStampText(item.m_qwCutStart);
    item.m_strEndText = LocalStampText(item.m_qwCutEnd);
    pvecItems->push_back(std::move(item));
  }
  return pvecItems->empty() ? ePlanResult::eNotFound : ePlanResult::eOk;
}

bool CMP4KeyFrameSource::Open(int32_t nPort, const std::string& strPath) {
  MP4Play_SetFileRefCallBack(nPort, DoNothingFileRef, 0);
  return MP4Play_OpenFile(nPort, strPath.c_str()) != 0;
}

// dwMs counts from the start of the opened file, not from the epoch; CopyCut subtracts the file's
// start time before it asks.
bool CMP4KeyFrameSource::KeyFrameAtOrBefore(int32_t nPort, uint32_t dwMs, FramePos* pPos) {
  return MP4Play_GetKeyFramePos(nPort, dwMs, MP4PLAY_BY_TIME_MS, pPos) != 0;
}

bool CMP4KeyFrameSource::KeyFrameAtOrAfter(int32_t nPort, uint32_t dwMs, FramePos* pPos) {
  return MP4Play_GetNextKeyFramePos(nPort, dwMs, MP4PLAY_BY_TIME_MS, pPos) != 0;
}

void CMP4KeyFrameSource::Close(int32_t nPort) { MP4Play_CloseFile(nPort); }

uint32_t CMP4KeyFrameSource::HeadLength() { return MP4Play_GetFileHeadLength(); }

// Run takes the stream as created only if the returned number equals nIndex, so the library's
// result has to pass through unchanged.
int32_t CMp4ToAviConverter::CreateStream(int32_t nIndex, const char* pszFileName) {
  return QW_MP4_AVI_CreateStream(nIndex, pszFileName);
}
int32_t CMp4ToAviConverter::InputData(int32_t nIndex, const uint8_t* pbyData, int32_t nLength) {
  return QW_MP4_AVI_InputData(nIndex, pbyData, nLength);
}
int32_t CMp4ToAviConverter::CloseOutput(int32_t nIndex) { return QW_MP4_AVI_CloseOutput(nIndex); }

CNumberPool::CNumberPool(int32_t nFirst, int32_t nLast) {
  // Filled from the top down because numbers are taken from the back: the lowest one goes out
  // first, and a number given back is the next to be taken.
  for (int32_t n = nLast; n >= nFirst; --n) m_vecFree.push_back(n);
}

// Never waits for a number to come back: an empty pool gives -1 at once, which lets Start refuse a
// job without blocking its caller.
int32_t CNumberPool::TryTake() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_vecFree.empty()) return -1;
  const int32_t n = m_vecFree.back();
  m_vecFree.pop_back();
  return n;
}

// Waits until a number is free. Cancel is looked at only while the pool is empty, so a free number
// is handed out even after a cancel, and the caller must give it back; -1 means there is nothing
// to return.
int32_t CNumberPool::Take(const std::atomic<bool>* pbCancel) {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (m_vecFree.empty()) {
    if (pbCancel->load()) return -1;
    // Cancel is a flag of the exporter, not of this pool: look at it again now and then.
    m_cvFree.wait_for(lock, std::chrono::milliseconds(50));
  }
  const int32_t n = m_vecFree.back();
  m_vecFree.pop_back();
  return n;
}

void CNumberPool::Give(int32_t nNumber) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vecFree.push_back(nNumber);
  }
  // Notified after the lock is released, so the woken thread does not run straight into a mutex
  // still held here.
  m_cvFree.notify_one();
}

int32_t CNumberPool::FreeCount() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int32_t>(m_vecFree.size());
}

// One pool for the whole process, built on first use, so exporters that are handed it cannot hold
// the same port at the same time.
CNumberPool& CNumberPool::CutPorts() {
  static CNumberPool pool(108, 127);
  return pool;
}

CNumberPool& CNumberPool::AviIndexes() {
  static CNumberPool pool(1, 49);
  return pool;
}

CClipExporter::CClipExporter(IKeyFrameSource& keyFrames, IAviConverter& avi, CNumberPool& cutPorts,
                             CNumberPool& aviIndexes)
    : m_keyFrames(keyFrames), m_avi(avi), m_cutPorts(cutPorts), m_aviIndexes(aviIndexes) {}

CClipExporter::~CClipExporter() {
  // The worker uses this object's members, and destroying a joinable std::thread ends the program,
  // so the destructor cancels and then waits without a time limit.
  m_bCancel = true;
  Join();
}

void CClipExporter::Join() {
  if (m_worker.joinable()) m_worker.join();
}

// Run creates this same path level by level; a change of the layout here needs the same change
// there.
std::string CClipExporter::OutputFolder(const ExportJob& job) {
  // The device name comes from the device list: one path component of its own.
  return job.m_strStorageFolder + "/RecordDownload/" + KestoPlatform::CSafePath::SafeComponent(job.m_strDeviceName) +
         "/" + LocalStampText(job.m_qwStartedAt);
}

// The ordinal keeps names apart when two items of a job carry equal start and end texts, as in
// 20240710-100000_20240710-101000_2.mp4.
std::string CClipExporter::OutputName(const std::string& strFolder, const ExportItem& item, int32_t nOrdinal,
                                      bool bAvi) {
  return strFolder + "/" + item.m_strStartText + "_" + item.m_strEndText + "_" + std::to_string(nOrdinal) +
         (bAvi ? ".avi" : ".mp4");
}

eStartResult CClipExporter::Start(ExportJob job) {
  if (m_bRunning.load()) return eStartResult::eBusy;
  // The last worker may have finished without being joined, and assigning to a joinable
  // std::thread would end the program.
  Join();
  if (job.m_bAvi) {
    // Every item gets its own writer index now, on the caller's thread; they go back at the end.
    for (std::size_t i = 0; i < job.m_vecItems.size(); ++i) {
      const int32_t nIndex = m_aviIndexes.TryTake();
      if (nIndex < 0) {
        // All or nothing: if the third item finds the pool empty, the indexes of items 0 and 1 go
        // back and no thread is started.
        for (std::size_t k = 0; k < i; ++k) m_aviIndexes.Give(job.m_vecItems[k].m_nAviIndex);
        return eStartResult::eNoAviIndex;
      }
      job.m_vecItems[i].m_nAviIndex = nIndex;
    }
  }
  m_job = std::move(job);
  m_bCancel = false;
  m_qwBytesTotal = 0;
  m_qwBytesDone = 0;
  m_nOrdinal = 1;
  m_nFileCount = static_cast<int32_t>(m_job.m_vecItems.size());
  // Set before the thread exists, so a Wait or a second Start right after this call already sees
  // the job as running.
  m_bRunning = true;
  m_worker = std::thread([this] { Run(); });
  return eStartResult::eStarted;
}

// False means only that the worker did not end in time; the cancel stays set, and a later Wait can
// still collect the thread.
bool CClipExporter::Stop(int32_t nWaitMs) {
  m_bCancel = true;
  return Wait(nWaitMs);
}

bool CClipExporter::Wait(int32_t nWaitMs) {
  std::unique_lock<std::mutex> lock(m_mutexEnd);
  const bool bEnded =
      m_cvEnd.wait_for(lock, std::chrono::milliseconds(nWaitMs), [this] { return !m_bRunning.load(); });
  lock.unlock();
  if (bEnded) Join();
  return bEnded;
}

// Progress of the current item, not of the whole job. It is -1 while the size is zero or not
// known.
int32_t CClipExporter::Percent() const {
  const int64_t qwTotal = m_qwBytesTotal.load();
  if (qwTotal == 0) return -1;
  return static_cast<int32_t>(m_qwBytesDone.load() * 100 / qwTotal);
}

// The single way out for both copy methods. An MP4 job uses fdOut and ignores the index, an AVI
// job the reverse; bytes count as progress only once they were accepted.
bool CClipExporter::Write(int fdOut, int32_t nAviIndex, const uint8_t* pbyData, std::size_t nLength) {
  const bool bWritten = m_job.m_bAvi ? m_avi.InputData(nAviIndex, pbyData, static_cast<int32_t>(nLength)) != 0
                                     : Orvane::CSnapshotTaker::WriteAll(fdOut, pbyData, nLength);
  if (bWritten) m_qwBytesDone += static_cast<int64_t>(nLength);
  return bWritten;
}

bool CClipExporter::CopyWhole(int fdIn, const ExportItem&, int fdOut, int32_t nAviIndex) {
  struct stat st {};
  // A failed fstat costs only the progress display: the total stays 0 and the copy goes on until
  // read reports the end.
  m_qwBytesTotal = ::fstat(fdIn, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
  m_qwBytesDone = 0;
  uint8_t abyBlock[kCopyBlock];
  for (;;) {
    const ssize_t n = ::read(fdIn, abyBlock, sizeof abyBlock);
    if (n < 0) return false;
    if (n == 0) return true;
    if (m_bCancel.load()) return false;
    if (!Write(fdOut, nAviIndex, abyBlock, static_cast<std::size_t>(n))) return false;
  }
}

bool CClipExporter::CopyCut(int fdIn, const ExportItem& item, int fdOut, int32_t nAviIndex) {
  // A port of this cut's own: the playback's channel ports are never borrowed.
  const int32_t nPort = m_cutPorts.Take(&m_bCancel);
  // Nothing was taken, so nothing may be given back. From here on all paths run down to the Give
  // at the end.
  if (nPort < 0) return false;
  bool bDone = false;
  if (m_keyFrames.Open(nPort, item.m_strRecordName)) {
    struct stat st {};
    const int64_t qwFileSize = ::fstat(fdIn, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
    FramePos stA{}, stB{};
    // Asked once: when the player finds no key frame before the range start, the cut starts at
    // the file's first key frame instead of asking again and again.
    const auto dwStartMs = static_cast<uint32_t>((item.m_qwCutStart - item.m_qwFileStart) * 1000);
    const bool bA = m_keyFrames.KeyFrameAtOrBefore(nPort, dwStartMs, &stA) ||
                    m_keyFrames.KeyFrameAtOrAfter(nPort, 0, &stA);
    const auto dwEndMs = static_cast<uint32_t>((item.m_qwCutEnd - item.m_qwFileStart) * 1000);
    // Without a key frame at or after the end, the copy runs to the end of the file. Otherwise the
    // clip may reach a little past the wanted end, just as it may begin a little early.
    if (!m_keyFrames.KeyFrameAtOrAfter(nPort, dwEndMs, &stB)) stB.nFilePos = static_cast<uint32_t>(qwFileSize);
    if (bA && stB.nFilePos > stA.nFilePos) {
      m_qwBytesTotal = static_cast<int64_t>(stB.nFilePos - stA.nFilePos);
      m_qwBytesDone = 0;
      bDone = true;
      // The record file's header, then the frames from key frame A up to key frame B.
      std::vector<uint8_t> vecHead(m_keyFrames.HeadLength());
      bDone = ::pread(fdIn, vecHead.data(), vecHead.size(), 0) == static_cast<ssize_t>(vecHead.size()) &&
              Write(fdOut, nAviIndex, vecHead.data(), vecHead.size());
      int64_t qwOffset = stA.nFilePos;
      uint8_t abyBlock[kCutBlock];
      while (bDone && qwOffset < stB.nFilePos) {
        // The last block is shortened to stop exactly at B: 5000 bytes are read as 2048, 2048 and
        // 904.
        const auto nWant = static_cast<std::size_t>(std::min<int64_t>(kCutBlock, stB.nFilePos - qwOffset));
        const ssize_t n = ::pread(fdIn, abyBlock, nWant, qwOffset);
        if (n <= 0 || m_bCancel.load()) {
          bDone = false;
          break;
        }
        bDone = Write(fdOut, nAviIndex, abyBlock, static_cast<std::size_t>(n));
        // Moves on by what was really read, since pread may return less than asked for.
        qwOffset += n;
      }
    }
    m_keyFrames.Close(nPort);
  }
  m_cutPorts.Give(nPort);
  return bDone;
}

void CClipExporter::Run() {
  ExportOutcome outcome;
  std::string strFolder = m_job.m_strStorageFolder + "/RecordDownload";
  // mkdir makes no parents, hence one call per level. A failure does not end the run: the items
  // are then reported as failed and AVI indexes still go back.
  bool bFolder = EnsureFolder(strFolder);
  strFolder += "/" + KestoPlatform::CSafePath::SafeComponent(m_job.m_strDeviceName);
  bFolder = EnsureFolder(strFolder) && bFolder;
  strFolder = OutputFolder(m_job);
  bFolder = EnsureFolder(strFolder) && bFolder;
  outcome.m_strFolder = strFolder;
  for (std::size_t i = 0; i < m_job.m_vecItems.size(); ++i) {
    const ExportItem& item = m_job.m_vecItems[i];
    const auto nOrdinal = static_cast<int32_t>(i + 1);
    m_nOrdinal = nOrdinal;
    // Both callbacks run on this worker thread, so a handler that touches a user interface has to
    // pass the call on.
    if (m_fnCounter) m_fnCounter(nOrdinal, m_nFileCount.load());
    const std::string strOutput = OutputName(strFolder, item, nOrdinal, m_job.m_bAvi);
    const int fdIn = ::open(item.m_strRecordName.c_str(), O_RDONLY | O_CLOEXEC);
    int fdOut = -1;
    bool bOutput = false;
    if (m_job.m_bAvi) {
      // The library keeps its own copy of the name; the writer index must come back as given.
      bOutput = bFolder && m_avi.CreateStream(item.m_nAviIndex, strOutput.c_str()) == item.m_nAviIndex;
    } else if (bFolder) {
      // Created new: an export never appends to a file that was there before.
      fdOut = ::open(strOutput.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      bOutput = fdOut >= 0;
    }
    // Listed as soon as the output is open, so files of failed or cancelled copies appear here
    // too.
    if (bOutput) outcome.m_vecOutputs.push_back(strOutput);
    bool bDone = false;
    if (fdIn >= 0 && bOutput) {
      bDone = item.m_bNeedsCut ? CopyCut(fdIn, item, fdOut, item.m_nAviIndex)
                               : CopyWhole(fdIn, item, fdOut, item.m_nAviIndex);
    }
    if (fdIn >= 0) ::close(fdIn);
    // A write error may show up only at close, so a failed close turns a finished copy into a
    // failed item.
    if (fdOut >= 0 && ::close(fdOut) != 0) bDone = false;
    if (m_job.m_bAvi) {
      if (bOutput) m_avi.CloseOutput(item.m_nAviIndex);
      m_aviIndexes.Give(item.m_nAviIndex);
    }
    if (m_bCancel.load()) {
      // The indexes of the items not reached go back too.
      if (m_job.m_bAvi) {
        // Starts at i + 1 because item i gave its index back above; giving it twice would let two
        // streams share one number.
        for (std::size_t k = i + 1; k < m_job.m_vecItems.size(); ++k) m_aviIndexes.Give(m_job.m_vecItems[k].m_nAviIndex);
      }
      outcome.m_bCancelled = true;
      break;
    }
    if (!bDone) outcome.m_vecFailed.push_back(item.m_strRecordName);
  }
  // Called while m_bRunning is still true, so a Start from inside the handler gets eBusy.
  if (m_fnFinished) m_fnFinished(outcome);
  {
    // The flag changes under the mutex of Wait, so a waiter cannot miss the notification between
    // its test and its sleep.
    std::lock_guard<std::mutex> lock(m_mutexEnd);
    m_bRunning = false;
  }
  m_cvEnd.notify_all();
}

}  // namespace Ostrel
