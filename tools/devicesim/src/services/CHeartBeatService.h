#pragma once

// The device's heartbeats: a thread that sends one to every logged-in connection each interval
// (unless the fault script mutes them), and the count of the clients' answers.

#include <condition_variable>
#include <mutex>
#include <thread>

#include "IDeviceService.h"

namespace DeviceSim {

class CHeartBeatService : public IDeviceService {
 public:
  ~CHeartBeatService() override { Stop(); }
  const char* Name() const override { return "heartbeat"; }
  void RegisterPackets(CDevicePacketTable& table) override;
  int Start(CVirtualDevice& cDevice) override;
  void Stop() override;

 private:
  std::mutex m_lock;
  std::condition_variable m_cvStop;
  bool m_bStopping = false;
  std::thread m_thread;
};

}  // namespace DeviceSim
