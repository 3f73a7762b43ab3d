#include "CRecordPlanRunner.h"

namespace Orvane {

CRecordPlanRunner::CRecordPlanRunner(CLocalRecording& recording, CWindowSlotTable& slots,
                                     IClock& clock, std::string strPlanFile)
    : m_recording(recording), m_slots(slots), m_clock(clock), m_strPlanFile(std::move(strPlanFile)) {}

void CRecordPlanRunner::Load() {
  std::vector<RecordPlanEntry> vecPlans = CRecordPlanFile::Load(m_strPlanFile);
  std::lock_guard<std::mutex> guard(m_lock);
  m_vecPlans.swap(vecPlans);
  m_bPlanChanged.store(false);
}

void CRecordPlanRunner::Pass() {
  if (m_bPlanChanged.load()) Load();
  const std::tm stLocal = LocalTime(m_clock.Now());
  const std::size_t nSlot = RecordPlanEntry::SlotOf(stLocal.tm_wday, stLocal.tm_hour, stLocal.tm_min);
  std::vector<RecordPlanEntry> vecPlans;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    vecPlans = m_vecPlans;
  }
  for (const RecordPlanEntry& stPlan : vecPlans) {
    for (int32_t i = 0; i < kWindowCount; ++i) {
      const ChannelRecord stSlot = m_slots.Get(i);
      if (!stSlot.HasDevice() || stSlot.DeviceKey() != stPlan.strMAC ||
          stSlot.m_nDevChannel != stPlan.nDevChannel) {
        continue;
      }
      if (stPlan.abyGrid[nSlot] == 1 && stPlan.IsEnabled()) {
        if (!stSlot.IsRecording()) m_recording.StartWindowRecord(i, eRecordPlan);
      } else if (stSlot.IsRecording() && stSlot.m_nRecordType == eRecordPlan) {
        m_recording.StopWindowRecord(i, eRecordPlan);
      }
      break;
    }
  }
}

}  // namespace Orvane
