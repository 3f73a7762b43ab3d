#include "CHeartBeatService.h"

#include <chrono>

#include "CDevicePacketTable.h"
#include "CPacketHeartBeatNoticeReply.h"
#include "CVirtualDevice.h"

namespace DeviceSim {

void CHeartBeatService::RegisterPackets(CDevicePacketTable& table) {
  table.Add<NWHeartBeat::CPacketHeartBeatNoticeReply>(
      [](CDeviceRequest& request, NWHeartBeat::CPacketHeartBeatNoticeReply&) {
        request.State().UpdateSession(
            request.SessionIndex(),
            [](CDeviceState::tagSession& stSession) { ++stSession.dwHeartBeatAnswers; });
      });
}

int CHeartBeatService::Start(CVirtualDevice& cDevice) {
  Stop();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bStopping = false;
  }
  const auto interval =
      std::chrono::milliseconds(cDevice.State().Settings().dwHeartBeatIntervalMs);
  m_thread = std::thread([this, &cDevice, interval] {
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_cvStop.wait_for(lock, interval, [this] { return m_bStopping; })) {
      lock.unlock();
      cDevice.SendHeartBeats();
      lock.lock();
    }
  });
  return 0;
}

void CHeartBeatService::Stop() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bStopping = true;
  }
  m_cvStop.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace DeviceSim

DEVICESIM_DEFINE_SERVICE(CHeartBeatService)
