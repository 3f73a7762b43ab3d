#include "CAlarmRecording.h"

#include "Brevan.h"
#include "CMotionLinkageFile.h"

namespace Orvane {

CAlarmRecording::CAlarmRecording(CLocalRecording& recording, CWindowSlotTable& slots,
                                 std::string strLinkageFile)
    : m_recording(recording), m_slots(slots), m_strLinkageFile(std::move(strLinkageFile)) {}

int32_t CAlarmRecording::FirstWindowOf(const std::string& strMAC, int32_t nDevChannel) const {
  return m_slots.FirstWindowOf(strMAC, nDevChannel);
}

bool CAlarmRecording::IsEnabledSource(int32_t nWindow) const {
  const ChannelRecord stSlot = m_slots.Get(nWindow);
  if (!stSlot.HasDevice() || FirstWindowOf(stSlot.DeviceKey(), stSlot.m_nDevChannel) != nWindow) {
    return false;
  }
  std::vector<MotionLinkage> vecRows;
  CMotionLinkageFile::Load(m_strLinkageFile, vecRows);
  for (const auto& stSource : CMotionLinkageFile::EnabledSources(vecRows)) {
    if (stSource.first == stSlot.DeviceKey() && stSource.second == stSlot.m_nDevChannel) return true;
  }
  return false;
}

void CAlarmRecording::OnWindowLoggedIn(int32_t nWindow, int32_t hLogin) {
  if (hLogin < 0 || !IsEnabledSource(nWindow)) return;
  Brevan_SubscribeEvent(hLogin, kAlarmEventMask, &CAlarmRecording::AlarmCallBack, this);
}

void CAlarmRecording::OnWindowClosing(int32_t nWindow, int32_t hLogin) {
  if (hLogin < 0 || !IsEnabledSource(nWindow)) return;
  for (int32_t i = 0; i < kWindowCount; ++i) {
    if (i != nWindow && m_slots.LoginHandle(i).load() == hLogin && IsEnabledSource(i)) return;
  }
  Brevan_UnSubscribeEvent(hLogin, kAlarmEventMask);
}

void CAlarmRecording::SubscribeMotionAlarm(const std::string& strMAC, int32_t nDevChannel) {
  const int32_t nWindow = FirstWindowOf(strMAC, nDevChannel);
  if (nWindow < 0) return;
  const int32_t hLogin = m_slots.LoginHandle(nWindow).load();
  if (hLogin >= 0) Brevan_SubscribeEvent(hLogin, kAlarmEventMask, &CAlarmRecording::AlarmCallBack, this);
}

void CAlarmRecording::UnsubscribeMotionAlarm(const std::string& strMAC, int32_t nDevChannel) {
  const int32_t nWindow = FirstWindowOf(strMAC, nDevChannel);
  if (nWindow < 0) return;
  const int32_t hLogin = m_slots.LoginHandle(nWindow).load();
  if (hLogin >= 0) Brevan_UnSubscribeEvent(hLogin, kAlarmEventMask);
}

int32_t CAlarmRecording::AlarmCallBack(int32_t hUser, uint32_t dwEvent, uint32_t dwParam1,
                                       uint32_t /*dwParam2*/, uint32_t /*dwParam3*/, void* pUser) {
  if (dwEvent != 1) return 0;
  if (dwParam1 != 1) return -1;
  static_cast<CAlarmRecording*>(pUser)->OnAlarm(hUser);
  return 0;
}

void CAlarmRecording::OnAlarm(int32_t hLogin) {
  for (int32_t i = 0; i < kWindowCount; ++i) {
    if (m_slots.LoginHandle(i).load() != hLogin) continue;
    const ChannelRecord stSlot = m_slots.Get(i);
    std::lock_guard<std::mutex> guard(m_lockQueue);
    m_dequeAlarms.emplace_back(stSlot.DeviceKey(), stSlot.m_nDevChannel);
    return;
  }
}

void CAlarmRecording::Pass() {
  std::pair<std::string, int32_t> stSource;
  {
    std::lock_guard<std::mutex> guard(m_lockQueue);
    if (m_dequeAlarms.empty()) return;
    stSource = m_dequeAlarms.front();
    m_dequeAlarms.pop_front();
  }
  StartAlarmRecording(stSource.first, stSource.second);
}

void CAlarmRecording::EndAll() {
  for (int32_t i = 0; i < kWindowCount; ++i) m_recording.StopWindowRecord(i, eRecordAlarm);
}

void CAlarmRecording::StartAlarmRecording(const std::string& strMAC, int32_t nDevChannel) {
  std::vector<MotionLinkage> vecRows;
  if (!CMotionLinkageFile::Load(m_strLinkageFile, vecRows)) return;
  for (const MotionLinkage& stRow : vecRows) {
    if (!stRow.bEnabled || stRow.strSrcMAC != strMAC || stRow.nSrcDevChannel != nDevChannel) continue;
    const int32_t nWindow = FirstWindowOf(strMAC, nDevChannel);
    if (nWindow < 0) continue;
    // A further alarm of a recording window does not prolong that recording.
    if (!m_slots.Get(nWindow).IsRecording()) {
      m_slots.Update(nWindow, [&stRow](ChannelRecord& stSlot) {
        stSlot.m_nAlarmRecordLength = stRow.nEndTimeSeconds;
      });
    }
    m_recording.StartWindowRecord(nWindow, eRecordAlarm);
  }
}

std::size_t CAlarmRecording::Queued() const {
  std::lock_guard<std::mutex> guard(m_lockQueue);
  return m_dequeAlarms.size();
}

}  // namespace Orvane
