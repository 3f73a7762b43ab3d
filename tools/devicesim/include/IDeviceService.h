#pragma once

// One service of the virtual device (login, events, configuration, live streams, ...): the
// requests it answers and what it does while the device runs. A service is a class in its own
// files under src/services/ and one line in src/DeviceServiceList.h; it never needs an edit of
// the device or of another service.
//
//   class CPtzService : public IDeviceService {
//    public:
//     const char* Name() const override { return "ptz"; }
//     void RegisterPackets(CDevicePacketTable& table) override {
//       table.Add<NWRemoteCommand::CPacketPtzControl>(
//           [](CDeviceRequest& request, NWRemoteCommand::CPacketPtzControl& packet) {
//             NWRemoteCommand::CPacketPtzControlReply reply;
//             reply.m_dwCmdReply = 0;
//             request.Reply(reply);
//           });
//     }
//   };
//   DEVICESIM_DEFINE_SERVICE(CPtzService)      // at the end of its .cpp
//
// Handlers run on the requesting connection's select-loop thread; they must not wait for the
// client there. Per-device data belongs in CDeviceState (or in the service, behind its own
// lock).

#include <cstdint>
#include <memory>

namespace DeviceSim {

class CDevicePacketTable;
class CVirtualDevice;

class IDeviceService {
 public:
  virtual ~IDeviceService() = default;
  virtual const char* Name() const = 0;
  // Adds the device-side packet classes the service receives, each with its handler. Called once,
  // when the device is made.
  virtual void RegisterPackets(CDevicePacketTable& table) = 0;
  // The device listens (its port is known). 0, or non-zero to fail the device's start.
  virtual int Start(CVirtualDevice&) { return 0; }
  // The device stops; threads of the service end here.
  virtual void Stop() {}
  // A command connection closed (its record in CDeviceState is already gone).
  virtual void SessionClosed(uint32_t) {}
};

}  // namespace DeviceSim

// Defines the factory of a service, for its line in DeviceServiceList.h.
#define DEVICESIM_DEFINE_SERVICE(klass)                                  \
  namespace DeviceSim {                                                  \
  std::unique_ptr<IDeviceService> Make##klass() {                        \
    return std::make_unique<klass>();                                    \
  }                                                                      \
  }
