#include "CLocalRecording.h"

#include "CRecordPlanFile.h"

namespace Orvane {

CLocalRecording::CLocalRecording(RecordingServices& services,
                                 std::function<bool(int32_t)> fnMayRecord)
    : m_services(services), m_fnMayRecord(std::move(fnMayRecord)), m_worker(4, 4 * kWindowCount) {
  for (int32_t i = 0; i < kWindowCount; ++i) {
    m_apRecorders[static_cast<std::size_t>(i)] = std::make_unique<CWindowRecorder>(services, i);
  }
}

CLocalRecording::~CLocalRecording() {
  StopWorker();
  StopWriters();
}

void CLocalRecording::StartWriters() {
  m_bStopWriters.store(false);
  for (int32_t i = 0; i < kWindowCount; ++i) {
    std::thread& writer = m_aWriters[static_cast<std::size_t>(i)];
    if (writer.joinable()) continue;
    writer = std::thread([this, i] {
      CFrameQueue& queue = m_services.slots.Queue(i);
      CWindowRecorder& recorder = Recorder(i);
      while (!m_bStopWriters.load()) {
        queue.WaitForFrames();
        recorder.WriteQueued(queue);
      }
      recorder.WriteQueued(queue);
    });
  }
}

void CLocalRecording::StopWriters() {
  m_bStopWriters.store(true);
  for (int32_t i = 0; i < kWindowCount; ++i) m_services.slots.Queue(i).Wake();
  for (std::thread& writer : m_aWriters) {
    if (writer.joinable()) writer.join();
  }
}

int32_t CLocalRecording::StartWindowRecord(int32_t nWindow, int32_t nType) {
  if (!CWindowSlotTable::IsWindow(nWindow) || !m_fnMayRecord(nWindow)) return 1;
  if (!Recorder(nWindow).Start(nType)) return 1;
  if (nType == eRecordManual) {
    m_services.operationLog.Write(m_services.settings.CurrentUser(), m_services.clock.Now(),
                                  eLogManualRecordStart, m_services.slots.Get(nWindow).m_strName);
  }
  m_services.observer.OnRecordState(nWindow, true, nType);
  return 0;
}

int32_t CLocalRecording::StopWindowRecord(int32_t nWindow, int32_t nType) {
  if (!CWindowSlotTable::IsWindow(nWindow)) return 0;
  if (!Recorder(nWindow).Stop(nType, m_services.slots.Queue(nWindow))) return 0;
  if (nType == eRecordManual) {
    m_services.operationLog.Write(m_services.settings.CurrentUser(), m_services.clock.Now(),
                                  eLogManualRecordStop, m_services.slots.Get(nWindow).m_strName);
  }
  m_services.observer.OnRecordState(nWindow, false, nType);
  return 0;
}

void CLocalRecording::CloseAndIndexRecordFile(int32_t nWindow) {
  if (CWindowSlotTable::IsWindow(nWindow)) Recorder(nWindow).CloseAndIndexForRestart();
}

void CLocalRecording::ExpireAlarmRecordings(int64_t qwNow) {
  for (int32_t i = 0; i < kWindowCount; ++i) {
    if (Recorder(i).ExpireAlarm(qwNow, m_services.slots.Queue(i))) {
      m_services.observer.OnRecordState(i, false, eRecordAlarm);
    }
  }
}

std::shared_ptr<CTaskBatch> CLocalRecording::StartAllRecordings() {
  auto pBatch = std::make_shared<CTaskBatch>();
  for (int32_t i = 0; i < kWindowCount; ++i) {
    // Every window that holds a device, whether or not it has a MAC (one added by hand has none).
    if (!m_services.slots.Get(i).HasDevice()) continue;
    m_worker.Post([this, i] { StartWindowRecord(i, eRecordManual); }, pBatch);
  }
  return pBatch;
}

std::shared_ptr<CTaskBatch> CLocalRecording::StopAllRecordings(bool bExiting) {
  auto pBatch = std::make_shared<CTaskBatch>();
  const int32_t nType = bExiting ? eRecordNone : eRecordManual;
  for (int32_t i = 0; i < kWindowCount; ++i) {
    if (!m_services.slots.Get(i).IsRecording()) continue;
    if (!m_worker.Post([this, i, nType] { StopWindowRecord(i, nType); }, pBatch)) {
      StopWindowRecord(i, nType);
    }
  }
  return pBatch;
}

void CLocalRecording::StopAllNow() {
  for (int32_t i = 0; i < kWindowCount; ++i) StopWindowRecord(i, eRecordNone);
}

void CLocalRecording::StopWorker() { m_worker.Stop(); }

bool CLocalRecording::DeleteRecordPlan(int32_t nWindow, const std::string& strPlanFile) {
  const ChannelRecord stSlot = m_services.slots.Get(nWindow);
  // Only while the window records by plan or not at all (the type of a recording that ended
  // stays in the slot and does not count).
  if (stSlot.IsRecording() && stSlot.m_nRecordType != eRecordPlan) return false;
  if (!stSlot.HasDevice()) return false;
  return CRecordPlanFile::RemoveFirstRow(strPlanFile, stSlot.DeviceKey(), stSlot.m_nDevChannel);
}

int32_t CLocalRecording::RecordMark(int32_t nPort) {
  // Asked for every picture a window shows: the slots' atomics, no record copied.
  if (!m_services.settings.bShowRecordState.load()) return 0;
  for (int32_t i = 0; i < kWindowCount; ++i) {
    if (m_services.slots.PlayerKey(i) == nPort && m_services.slots.IsRecording(i)) return 1;
  }
  return 0;
}

bool CLocalRecording::AnyDiskWriteFault() const {
  for (const auto& pRecorder : m_apRecorders) {
    if (pRecorder->WriteFaultPending()) return true;
  }
  return false;
}

}  // namespace Orvane
