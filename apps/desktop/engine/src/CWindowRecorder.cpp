#include "CWindowRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "MediaStreamFormat.h"
#include "OrvaneLog.h"

namespace Orvane {

namespace {

// Names tried when the chosen name was taken meanwhile.
constexpr int kCreateTries = 8;
// How long past the record file time a file waits for a key frame to begin the next file, and
// how long a recording waits for its first. A stream that sends none in that time (sound only)
// rotates, or begins, without one.
constexpr int64_t kKeyFrameWaitSeconds = 30;

}  // namespace

CWindowRecorder::CWindowRecorder(RecordingServices& services, int32_t nWindow)
    : m_services(services), m_nWindow(nWindow) {}

CWindowRecorder::~CWindowRecorder() {
  if (m_hFile >= 0) close(m_hFile);
}

std::size_t CWindowRecorder::WriteQueued(CFrameQueue& queue) {
  std::lock_guard<std::mutex> guard(m_lockFile);
  std::deque<QueuedFrame> dequeFrames;
  const std::size_t nTaken = queue.TakeAll(dequeFrames);
  for (const QueuedFrame& stFrame : dequeFrames) WriteFrameLocked(stFrame);
  return nTaken;
}

bool CWindowRecorder::Start(int32_t nType) {
  std::lock_guard<std::mutex> guard(m_lockFile);
  const ChannelRecord stSlot = m_services.slots.Get(m_nWindow);
  if (stSlot.IsRecording()) return false;
  if (m_hFile >= 0) {
    close(m_hFile);
    m_hFile = -1;
  }
  const std::string strRecordPath = m_services.settings.RecordPath();
  const int64_t qwNow = m_services.clock.Now();
  m_stContext = RecordFileContext{};
  m_stContext.m_nRecordType = nType;
  m_stContext.m_strRecordDiskName = strRecordPath;
  m_stContext.m_qwStart = qwNow;
  m_stContext.m_strDeviceMAC = stSlot.m_strMAC;
  m_stContext.m_strDeviceId = stSlot.m_strIp;
  m_stContext.m_strChannel = std::to_string(m_nWindow);
  m_stContext.m_strRecordName =
      m_services.namer.BuildRecordFilePath(strRecordPath, qwNow, m_nWindow);
  m_nFramesInFile = 0;
  m_qwFileBytes = 0;
  m_bTailLost = false;
  m_bSkipToKeyFrame = false;
  m_bSeenVideo = false;
  AwaitFirstKeyFrameLocked();
  m_services.slots.Update(m_nWindow, [nType, qwNow](ChannelRecord& stRecord) {
    stRecord.m_strRecordState = kRecordOn;
    stRecord.m_nRecordType = nType;
    stRecord.m_qwRecordStart = qwNow;
    // A fresh context: a restart left over from an earlier recording means nothing to it.
    stRecord.m_nRestartFile = 0;
  });
  return true;
}

bool CWindowRecorder::Stop(int32_t nType, CFrameQueue& queue) {
  std::lock_guard<std::mutex> guard(m_lockFile);
  return StopLocked(nType, queue);
}

bool CWindowRecorder::StopLocked(int32_t nType, CFrameQueue& queue) {
  ChannelRecord stSlot = m_services.slots.Get(m_nWindow);
  if (!stSlot.IsRecording() || (nType != 0 && nType != stSlot.m_nRecordType)) return false;
  // What the device sent before the stop belongs to the recording.
  std::deque<QueuedFrame> dequeFrames;
  queue.TakeAll(dequeFrames);
  for (const QueuedFrame& stFrame : dequeFrames) WriteFrameLocked(stFrame);
  stSlot = m_services.slots.Get(m_nWindow);
  if (stSlot.m_nRestartFile == 0) {
    FinishFileLocked(m_services.clock.Now());
  } else if (m_hFile >= 0) {
    // Indexed at link loss already.
    close(m_hFile);
    m_hFile = -1;
    m_stContext.m_nFileOpen = 0;
  }
  m_services.slots.Update(m_nWindow, [](ChannelRecord& stRecord) {
    stRecord.m_strRecordState = kRecordOff;
  });
  return true;
}

void CWindowRecorder::CloseAndIndexForRestart() {
  std::lock_guard<std::mutex> guard(m_lockFile);
  if (!m_services.slots.Get(m_nWindow).IsRecording()) return;
  m_services.slots.Update(m_nWindow, [](ChannelRecord& stRecord) { stRecord.m_nRestartFile = 1; });
  FinishFileLocked(m_services.clock.Now());
}

bool CWindowRecorder::ExpireAlarm(int64_t qwNow, CFrameQueue& queue) {
  std::lock_guard<std::mutex> guard(m_lockFile);
  const ChannelRecord stSlot = m_services.slots.Get(m_nWindow);
  if (!stSlot.IsRecording() || stSlot.m_nRecordType != eRecordAlarm) return false;
  const int64_t qwElapsed = qwNow - stSlot.m_qwRecordStart;
  if (qwElapsed <= stSlot.m_nAlarmRecordLength && qwElapsed >= 0) return false;
  return StopLocked(eRecordAlarm, queue);
}

RecordFileContext CWindowRecorder::Context() const {
  std::lock_guard<std::mutex> guard(m_lockFile);
  return m_stContext;
}

bool CWindowRecorder::WriteFaultPending() const {
  std::lock_guard<std::mutex> guard(m_lockFile);
  return m_bDiskWriteFault;
}

void CWindowRecorder::WriteFrameLocked(const QueuedFrame& stFrame) {
  const ChannelRecord stSlot = m_services.slots.Get(m_nWindow);
  if (!stSlot.IsRecording()) return;
  const int64_t qwNow = m_services.clock.Now();
  if (stSlot.m_nRestartFile == 1) {
    m_services.slots.Update(m_nWindow,
                            [](ChannelRecord& stRecord) { stRecord.m_nRestartFile = 0; });
    RestartFileLocked(qwNow);
    // The stream after a link loss is a new one: its file begins with a picture too.
    AwaitFirstKeyFrameLocked();
  }
  // Rotation: once the file has lasted the record file time (or the record path changed), the
  // next key frame begins the new file, so that every file after the first starts with a picture
  // its predicted frames refer to. A file without a frame in it rotates at once.
  const int64_t qwFileSeconds = m_services.settings.nRecordFileSeconds.load();
  const int64_t qwLasted = qwNow - m_stContext.m_qwStart;
  const bool bDue = qwLasted >= qwFileSeconds ||
                    m_services.settings.RecordPath() != m_stContext.m_strRecordDiskName;
  if (bDue && (stFrame.m_nFrameType == MediaStreamFormat::kFrameKey || m_nFramesInFile == 0 ||
               qwLasted >= qwFileSeconds + kKeyFrameWaitSeconds)) {
    FinishFileLocked(qwNow);
    RestartFileLocked(qwNow);
  }
  const bool bKey = stFrame.m_nFrameType == MediaStreamFormat::kFrameKey;
  // A recording (and the file after a link loss) begins at a key frame: the predicted pictures
  // and the sound before it are not written, since nothing could show them. A stream that sends
  // no key frame in the wait (sound only) is written from then on without one.
  if (m_bAwaitFirstKeyFrame) {
    // The wait counts from the first frame offered, not from a start before the stream came.
    if (m_qwAwaitSince < 0) m_qwAwaitSince = qwNow;
    if (!bKey && qwNow - m_qwAwaitSince < kKeyFrameWaitSeconds) return;
    m_bAwaitFirstKeyFrame = false;
  }
  m_bSeenVideo = m_bSeenVideo || MediaStreamFormat::IsVideoFrame(static_cast<uint8_t>(stFrame.m_nFrameType));
  // After a frame the disk did not take (or a file it did not let make), the frames that refer
  // to it are of no use: the next key frame is the next frame tried (any frame of a stream
  // without pictures). So a full disk that still takes a small frame now and then neither fills
  // files with broken pictures nor logs a fault and a recovery for each of them.
  if (m_bSkipToKeyFrame && !bKey && m_bSeenVideo) return;
  if (m_hFile < 0 && !m_stContext.m_bFileCreated && !CreateFileLocked()) {
    m_bSkipToKeyFrame = true;
    NoteWriteResultLocked(false);
    return;
  }
  if (m_hFile < 0) return;
  const bool bWritten = WriteLocked(stFrame.m_vecBytes.data(), stFrame.m_vecBytes.size());
  if (bWritten) {
    m_qwFileBytes += stFrame.m_vecBytes.size();
    ++m_nFramesInFile;
    m_qwLastWrite = qwNow;
    m_bTailLost = false;
    m_bSkipToKeyFrame = false;
  } else {
    m_bTailLost = true;
    m_bSkipToKeyFrame = true;
    // The part of the frame that the disk took is cut off, and the file offset goes back with
    // the cut: left where the write stopped, the next frame would land after a run of zero
    // bytes (a hole), at which every reader's walk of the frames ends.
    if (ftruncate(m_hFile, static_cast<off_t>(m_qwFileBytes)) != 0) {
      // The next frame written overwrites the part frame from its start.
      ORVANE_LOG("window %d: cutting a part frame from the record file failed",
                 static_cast<int>(m_nWindow));
    }
    if (lseek(m_hFile, static_cast<off_t>(m_qwFileBytes), SEEK_SET) < 0) {
      ORVANE_LOG("window %d: seeking back over a part frame failed: the file is closed",
                 static_cast<int>(m_nWindow));
      FinishFileLocked(qwNow);
      RestartFileLocked(qwNow);
    }
  }
  NoteWriteResultLocked(bWritten);
}

bool CWindowRecorder::CreateFileLocked() {
  for (int nTry = 0; nTry < kCreateTries; ++nTry) {
    const int hFile = open(m_stContext.m_strRecordName.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (hFile >= 0) {
      m_hFile = hFile;
      if (!WriteLocked(MediaStreamFormat::kFileHeaderTemplate, MediaStreamFormat::kFileHeaderSize)) {
        // A file that cannot take its header (a full disk) is not kept: the next frame tries
        // again, and no empty file is left behind unindexed.
        close(m_hFile);
        m_hFile = -1;
        unlink(m_stContext.m_strRecordName.c_str());
        return false;
      }
      m_stContext.m_nFileOpen = 1;
      m_stContext.m_bFileCreated = true;
      m_qwFileBytes = MediaStreamFormat::kFileHeaderSize;
      m_nFramesInFile = 0;
      m_services.index.NoteFileOpened(m_stContext.Item());
      return true;
    }
    if (errno != EEXIST) break;
    // Someone made a file of this name since it was chosen: take the next free one.
    m_stContext.m_strRecordName = m_services.namer.BuildRecordFilePath(
        m_stContext.m_strRecordDiskName, m_stContext.m_qwStart, m_nWindow);
  }
  return false;
}

bool CWindowRecorder::WriteLocked(const uint8_t* pbyData, std::size_t nLength) {
  std::size_t nDone = 0;
  while (nDone < nLength) {
    const ssize_t n = write(m_hFile, pbyData + nDone, nLength - nDone);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    nDone += static_cast<std::size_t>(n);
  }
  return true;
}

void CWindowRecorder::NoteWriteResultLocked(bool bWritten) {
  if (bWritten == !m_bDiskWriteFault) return;
  m_bDiskWriteFault = !bWritten;
  // The fault log's lock is taken inside this window's file lock: log locks are innermost.
  m_services.faultLog.Write(m_services.settings.CurrentUser(), m_services.clock.Now(),
                            bWritten ? eLogDiskWriteRestore : eLogDiskWriteFault,
                            m_stContext.m_strRecordDiskName);
  if (!bWritten) {
    ORVANE_LOG("window %d: writing record file failed", static_cast<int>(m_nWindow));
  }
}

void CWindowRecorder::FinishFileLocked(int64_t qwEnd) {
  if (m_hFile >= 0) {
    close(m_hFile);
    m_hFile = -1;
  }
  m_stContext.m_nFileOpen = 0;
  // A file whose last frames did not reach the disk ends with its last frame written: the time
  // the frames went on failing is not part of its length.
  m_stContext.m_qwEnd =
      m_bTailLost && m_nFramesInFile > 0 ? std::max(m_stContext.m_qwStart, m_qwLastWrite) : qwEnd;
  if (m_stContext.m_bFileCreated && m_nFramesInFile == 0) {
    // Only the header reached the disk: no recording to keep.
    unlink(m_stContext.m_strRecordName.c_str());
    m_services.index.ForgetOpenFile(m_stContext.m_strRecordName);
  } else if (m_stContext.m_bFileCreated) {
    m_services.index.EnsureFiles();
    m_services.index.AddRecordFileItem(m_stContext.Item());
  }
  m_stContext.m_bFileCreated = false;
  m_nFramesInFile = 0;
  m_qwFileBytes = 0;
  m_bTailLost = false;
}

void CWindowRecorder::AwaitFirstKeyFrameLocked() {
  m_bAwaitFirstKeyFrame = true;
  m_qwAwaitSince = -1;
}

void CWindowRecorder::RestartFileLocked(int64_t qwNow) {
  if (m_hFile >= 0) {
    close(m_hFile);
    m_hFile = -1;
  }
  const std::string strRecordPath = m_services.settings.RecordPath();
  m_stContext.m_qwStart = qwNow;
  m_stContext.m_qwEnd = 0;
  m_stContext.m_nFileOpen = 0;
  m_stContext.m_bFileCreated = false;
  m_stContext.m_strRecordDiskName = strRecordPath;
  m_nFramesInFile = 0;
  m_qwFileBytes = 0;
  m_bTailLost = false;
  m_stContext.m_strRecordName = m_services.namer.BuildRecordFilePath(strRecordPath, qwNow, m_nWindow);
}

}  // namespace Orvane
