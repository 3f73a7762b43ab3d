#pragma once

// Local recording of the windows: start and stop of a window's recording (type 1 plan, 2 manual,
// 3 alarm), the record writers, record all and stop all, the removal of a window's record plan and
// the player's record-mark question.
//
// Each window has a record writer thread that waits for frames in the window's queue and writes
// all of them in one pass (no fixed rate caps a window's frames). Record all and stop all run on
// a small bounded worker whose threads are waited for at shutdown; stop all hands back a batch
// that the exit command waits for with a bound.

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "CBoundedWorker.h"
#include "CWindowRecorder.h"
#include "RecordingServices.h"

namespace Orvane {

class CLocalRecording {
 public:
  // fnMayRecord: whether a window may start recording (it has an adapter login or is a P2P
  // window).
  CLocalRecording(RecordingServices& services, std::function<bool(int32_t)> fnMayRecord);
  ~CLocalRecording();
  CLocalRecording(const CLocalRecording&) = delete;
  CLocalRecording& operator=(const CLocalRecording&) = delete;

  // Starts the 108 record writer threads.
  void StartWriters();
  // Ends the writers; each writes what is queued first.
  void StopWriters();

  // 0 when the recording started; 1 when refused (already recording, or no login and no P2P).
  int32_t StartWindowRecord(int32_t nWindow, int32_t nType);
  // Stops a recording of the type (0: any); type 2 writes the operation log row 10. 0.
  int32_t StopWindowRecord(int32_t nWindow, int32_t nType);
  // Link loss: closes and indexes the window's file; the recording goes on in a new file.
  void CloseAndIndexRecordFile(int32_t nWindow);
  // Ends the alarm recordings that have lasted their length.
  void ExpireAlarmRecordings(int64_t qwNow);

  // Every window that holds a device starts a manual recording.
  std::shared_ptr<CTaskBatch> StartAllRecordings();
  // Every recording window stops: with type 0 while the program exits, else type 2.
  std::shared_ptr<CTaskBatch> StopAllRecordings(bool bExiting);
  // Stops every recording at once on the calling thread (shutdown).
  void StopAllNow();
  // Ends the bounded worker of record all and stop all (waits for its tasks).
  void StopWorker();

  // Removes the first plan row of the window's device key and nDevChannel, when the window records by
  // plan or not at all; true when a row went (the caller raises the plan-changed flag).
  bool DeleteRecordPlan(int32_t nWindow, const std::string& strPlanFile);

  // The player's record-mark question for a port: 1 when a window of that player key records and
  // the record state is shown.
  int32_t RecordMark(int32_t nPort);

  // A window's last record write failed and none has worked since (the split bar's warning).
  bool AnyDiskWriteFault() const;

  CWindowRecorder& Recorder(int32_t nWindow) { return *m_apRecorders[static_cast<std::size_t>(nWindow)]; }

 private:
  RecordingServices& m_services;
  std::function<bool(int32_t)> m_fnMayRecord;
  std::array<std::unique_ptr<CWindowRecorder>, kWindowCount> m_apRecorders;
  std::array<std::thread, kWindowCount> m_aWriters;
  std::atomic<bool> m_bStopWriters{false};
  CBoundedWorker m_worker;
};

}  // namespace Orvane
