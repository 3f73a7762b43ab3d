#pragma once

// The device's remote commands, front panel and screen split: each request acts on the device's
// own state (CDeviceState::tagRemoteState, the users and the configuration store), so that a test
// can read what a command did. Only logged-in connections are served; every other request is
// refused with verdict 1, as are channels, switches and codes the device does not have.
//
// A reboot answers first and then drops every connection; a disk operation other than the
// retention time answers at once and reports its completion as event 32 (operation code, result
// 0, the operation's third parameter). Both happen on the service's own worker thread, since a
// connection cannot be closed or sent to from inside its own handler.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "IDeviceService.h"

namespace DeviceSim {

class CRemoteCommandService : public IDeviceService {
 public:
  CRemoteCommandService() = default;
  ~CRemoteCommandService() override;

  const char* Name() const override { return "remote commands"; }
  void RegisterPackets(CDevicePacketTable& table) override;
  int Start(CVirtualDevice& cDevice) override;
  void Stop() override;

 private:
  // Runs an action on the worker thread after the current handler has answered. Dropped once the
  // device stops.
  void Post(std::function<void(CVirtualDevice&)> fnAction);
  void RunWorker();

  CVirtualDevice* m_pDevice = nullptr;
  std::mutex m_lock;
  std::condition_variable m_cvWork;
  std::deque<std::function<void(CVirtualDevice&)>> m_dequeActions;
  bool m_bStopping = false;
  std::thread m_cWorker;
};

}  // namespace DeviceSim
