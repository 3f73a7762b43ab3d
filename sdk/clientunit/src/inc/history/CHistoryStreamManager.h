#pragma once

// The playbacks of one client: 32 CHistoryStream objects and a state word each (1 free, 2 used),
// under a lock held only for the state words. The client initialises the table when it starts;
// when its connection stops, every playback's pause gate is opened for good first (a receive
// thread held at a closed gate would otherwise keep the media connection's stop waiting), and at
// the client's stop every index is released without any exchange with the device.

#include <cstdint>
#include <mutex>

#include "CHistoryStream.h"
#include "IClientServiceTable.h"
#include "SdkLog.h"

namespace StreamPacket {

class CHistoryStreamManager : public ApplicationLayer::IClientServiceTable {
 public:
  static constexpr uint32_t kStreamCount = 32;
  enum eState : uint32_t { eStateFree = 1, eStateUsed = 2 };

  CHistoryStreamManager() {
    for (uint32_t& dwState : m_adwState) dwState = eStateFree;
  }

  // The lowest free playback becomes used. 0; 1 when all are used.
  int Create(uint32_t& dwIndex) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (uint32_t i = 0; i < kStreamCount; ++i) {
      if (m_adwState[i] != eStateFree) continue;
      m_adwState[i] = eStateUsed;
      dwIndex = i;
      return 0;
    }
    return 1;
  }
  // 0; 1 for an index of 32 or more or a free one.
  int Destroy(uint32_t dwIndex) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (dwIndex >= kStreamCount || m_adwState[dwIndex] != eStateUsed) return 1;
    m_adwState[dwIndex] = eStateFree;
    return 0;
  }
  int DestroyAll() {
    for (uint32_t i = 0; i < kStreamCount; ++i) {
      m_acStream[i].ReleaseGate();
      m_acStream[i].Reset();
    }
    std::lock_guard<std::mutex> guard(m_lock);
    for (uint32_t& dwState : m_adwState) dwState = eStateFree;
    return 0;
  }
  // The object of an index below 32, used or not. 1 (logged) beyond.
  int HistoryStream(uint32_t dwIndex, CHistoryStream*& pStream) {
    if (dwIndex >= kStreamCount) {
      SdkLog("CHistoryStreamManager::HistoryStream nResource error : %d\n",
             static_cast<int>(dwIndex));
      return 1;
    }
    pStream = &m_acStream[dwIndex];
    return 0;
  }
  bool IsUsed(uint32_t dwIndex) {
    std::lock_guard<std::mutex> guard(m_lock);
    return dwIndex < kStreamCount && m_adwState[dwIndex] == eStateUsed;
  }

  // IClientServiceTable.
  int Initialize(ApplicationLayer::CClient&) override {
    std::lock_guard<std::mutex> guard(m_lock);
    for (uint32_t& dwState : m_adwState) dwState = eStateFree;
    return 0;
  }
  int StopTable(bool) override {
    // Before the media connections stop: no receive thread stays at a closed gate.
    for (CHistoryStream& cStream : m_acStream) cStream.ReleaseGate();
    return 0;
  }
  int UnInitialize() override { return DestroyAll(); }

 private:
  std::mutex m_lock;
  uint32_t m_adwState[kStreamCount];
  CHistoryStream m_acStream[kStreamCount];
};

}  // namespace StreamPacket
