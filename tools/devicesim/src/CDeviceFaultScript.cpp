/*
 * Stores which faults the simulated device is to show and counts how requests fared under them.
 * PassRequest is the centre of it: it looks up the fault set for a command and lets the request
 * through, drops it, or holds the calling thread for a time. Release ends such holds early. All
 * state is read and written under m_lock, so faults can be changed while requests are running.
 */
#include "CDeviceFaultScript.h"

#include <chrono>

namespace DeviceSim {

void CDeviceFaultScript::RefuseLogin(uint32_t dwCode) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_dwLoginRefusal = dwCode;
}

uint32_t CDeviceFaultScript::LoginRefusal() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_dwLoginRefusal;
}

void CDeviceFaultScript::SetWrongLoginProof(bool bWrong) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_bWrongLoginProof = bWrong;
}

bool CDeviceFaultScript::IsWrongLoginProof() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_bWrongLoginProof;
}

void CDeviceFaultScript::MuteHeartBeats(bool bMute) {
  // m_lockHeartBeats is taken first and m_lock second; code that needs both must keep this order
  // or risk a deadlock. The flag cannot change while another thread holds m_lockHeartBeats.
  std::lock_guard<std::mutex> guardSend(m_lockHeartBeats);
  std::lock_guard<std::mutex> guard(m_lock);
  m_bHeartBeatsMuted = bMute;
}

bool CDeviceFaultScript::AreHeartBeatsMuted() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_bHeartBeatsMuted;
}

void CDeviceFaultScript::SetReplyFault(uint32_t dwCommandID, eReplyFault eFault,
                                       uint32_t dwDelayMs) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (eFault == eFaultNone) {
    m_mapReplyFaults.erase(dwCommandID);
  } else {
    m_mapReplyFaults[dwCommandID] = {eFault, dwDelayMs};
  }
}

void CDeviceFaultScript::ClearReplyFaults() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapReplyFaults.clear();
}

void CDeviceFaultScript::ReplaceReply(uint32_t dwCommandID, const std::string& strBody) {
  std::lock_guard<std::mutex> guard(m_lock);
  // An empty body removes the replacement, so an empty reply cannot be set through this method.
  if (strBody.empty()) {
    m_mapReplacements.erase(dwCommandID);
  } else {
    m_mapReplacements[dwCommandID] = strBody;
  }
}

bool CDeviceFaultScript::GetReplacement(uint32_t dwCommandID, std::string& strBody) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapReplacements.find(dwCommandID);
  if (it == m_mapReplacements.end()) return false;
  strBody = it->second;
  return true;
}

bool CDeviceFaultScript::PassRequest(uint32_t dwCommandID) {
  std::unique_lock<std::mutex> lock(m_lock);
  // Counted before the fault lookup, so dropped and held requests are included in SeenCount.
  ++m_mapSeen[dwCommandID];
  auto it = m_mapReplyFaults.find(dwCommandID);
  if (it == m_mapReplyFaults.end()) return true;
  if (it->second.eFault == eFaultDrop) {
    ++m_mapDropped[dwCommandID];
    return false;
  }
  // Copied before the wait, which gives up m_lock: another thread may then erase the fault entry
  // and leave the iterator invalid.
  const auto delay = std::chrono::milliseconds(it->second.dwDelayMs);
  ++m_mapHeld[dwCommandID];
  // Any fault other than a drop waits here, until its delay is over or m_bReleased is set. The
  // flag stays set, so after Release later requests are not delayed until Reset clears it.
  m_cvRelease.wait_for(lock, delay, [this] { return m_bReleased; });
  // Several threads may be held on one command; the last to leave removes the entry.
  if (--m_mapHeld[dwCommandID] == 0) m_mapHeld.erase(dwCommandID);
  return true;
}

uint32_t CDeviceFaultScript::HeldRequests(uint32_t dwCommandID) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapHeld.find(dwCommandID);
  return it == m_mapHeld.end() ? 0 : it->second;
}

uint32_t CDeviceFaultScript::HeldCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t dwHeld = 0;
  for (const auto& [dwCommandID, dwCount] : m_mapHeld) dwHeld += dwCount;
  return dwHeld;
}

uint32_t CDeviceFaultScript::DroppedRequests(uint32_t dwCommandID) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapDropped.find(dwCommandID);
  return it == m_mapDropped.end() ? 0 : it->second;
}

uint32_t CDeviceFaultScript::SeenCount(uint32_t dwCommandID) const {
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_mapSeen.find(dwCommandID);
  return it == m_mapSeen.end() ? 0 : it->second;
}

void CDeviceFaultScript::Release() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bReleased = true;
  }
  m_cvRelease.notify_all();
}

void CDeviceFaultScript::Reset() {
  // The held counts are left alone, because each waiting thread lowers its own count when it
  // wakes.
  std::lock_guard<std::mutex> guard(m_lock);
  m_bReleased = false;
  m_dwLoginRefusal = 0;
  m_bWrongLoginProof = false;
  m_bHeartBeatsMuted = false;
  m_mapReplyFaults.clear();
  m_mapReplacements.clear();
  m_mapDropped.clear();
}

}  // namespace DeviceSim
