#pragma once

// The record file of one window: its RecordFileContext, the open file and the window's write
// fault flag, behind the window's file lock. Everything that changes the file runs under that
// lock: the window's record writer (writing queued frames, rotating), starting and stopping the
// recording, closing the file at link loss and the alarm expiry; so a file is never closed or
// rotated under a writer. The frame callbacks never take this lock (they only append to the
// window's queue), so no disk write holds them up.
//
// A record file is one 19-byte StreamFileHeader (the fixed template) and the frames as they came,
// each whole and each right after the one before (a frame the disk did not take is cut off again,
// the next one is written where it began, and the file then waits for the next key frame). A
// recording begins at its first key frame, and so does the file after a link loss; a new file
// starts at the first key frame after the file has lasted the record file time or the record
// path changed. Only a file that holds a frame is kept and entered in the
// record index; one whose last frames failed ends with its last frame written. A file that could
// not take its header is removed at once.

#include <cstdint>
#include <deque>
#include <mutex>

#include "CFrameQueue.h"
#include "RecordFileItem.h"
#include "RecordingServices.h"

namespace Orvane {

class CWindowRecorder {
 public:
  CWindowRecorder(RecordingServices& services, int32_t nWindow);
  ~CWindowRecorder();
  CWindowRecorder(const CWindowRecorder&) = delete;
  CWindowRecorder& operator=(const CWindowRecorder&) = delete;

  // The record writer's pass: takes every queued frame and writes it (frames of a window that is
  // not recording are dropped). The number of frames taken.
  std::size_t WriteQueued(CFrameQueue& queue);
  // Starts a recording of the type; false when the window already records.
  bool Start(int32_t nType);
  // Stops the recording when it is of the type (0: any). Frames still queued are written first.
  // True when a recording was stopped.
  bool Stop(int32_t nType, CFrameQueue& queue);
  // Link loss: closes the current file and indexes it; the next frame starts a new file.
  void CloseAndIndexForRestart();
  // Ends an alarm recording that has lasted its length (or whose start lies in the future).
  bool ExpireAlarm(int64_t qwNow, CFrameQueue& queue);

  // For tests: the current context (a copy) and whether a write fault is pending.
  RecordFileContext Context() const;
  bool WriteFaultPending() const;

 private:
  void WriteFrameLocked(const QueuedFrame& stFrame);
  // Opens the context's file for a new file (the next free name when the name is taken) and
  // writes the file header; false when the file cannot be made.
  bool CreateFileLocked();
  bool WriteLocked(const uint8_t* pbyData, std::size_t nLength);
  void NoteWriteResultLocked(bool bWritten);
  // Closes the file and indexes it (when it was made).
  void FinishFileLocked(int64_t qwEnd);
  void RestartFileLocked(int64_t qwNow);
  // Frames are held back from now until the first key frame.
  void AwaitFirstKeyFrameLocked();
  bool StopLocked(int32_t nType, CFrameQueue& queue);

  RecordingServices& m_services;
  const int32_t m_nWindow;
  mutable std::mutex m_lockFile;
  RecordFileContext m_stContext;
  int m_hFile = -1;
  // What the current file holds: its length in bytes, its frames, the time of its last frame.
  uint64_t m_qwFileBytes = 0;
  uint64_t m_nFramesInFile = 0;
  int64_t m_qwLastWrite = 0;
  // The last frame offered to the file did not reach the disk.
  bool m_bTailLost = false;
  // A frame or a file was lost: frames are dropped until the next key frame.
  bool m_bSkipToKeyFrame = false;
  // The recording (or the file after a link loss) has not had its first key frame yet, waited
  // for since the first frame offered (m_qwAwaitSince, -1 before it).
  bool m_bAwaitFirstKeyFrame = false;
  int64_t m_qwAwaitSince = -1;
  // The recording has had a picture (a stream of sound only waits for no key frame).
  bool m_bSeenVideo = false;
  // One per window: a failing window and a working one each report their own fault and recovery.
  bool m_bDiskWriteFault = false;
};

}  // namespace Orvane
