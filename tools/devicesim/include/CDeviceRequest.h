#pragma once

// One request the virtual device is handling: the connection it came on (its slot index in the
// device's listening table) and the device. A handler answers with Reply, once.

#include <cstdint>

#include "ICommandSession.h"
#include "IPacketBase.h"

namespace DeviceSim {

class CVirtualDevice;
class CDeviceState;
class CDeviceFaultScript;

class CDeviceRequest {
 public:
  CDeviceRequest(CVirtualDevice& cDevice, NWCommunicationEngine::ICommandSession& cSession,
                 uint32_t dwSessionIndex)
      : m_cDevice(cDevice), m_cSession(cSession), m_dwSessionIndex(dwSessionIndex) {}

  // Answers the request with its serial. 0, or 1.
  int Reply(NWCommunicationEngine::IPacketBase& packet) { return m_cSession.Reply(&packet); }
  CVirtualDevice& Device() { return m_cDevice; }
  CDeviceState& State();
  CDeviceFaultScript& Faults();
  NWCommunicationEngine::ICommandSession& Session() { return m_cSession; }
  uint32_t SessionIndex() const { return m_dwSessionIndex; }

 private:
  CVirtualDevice& m_cDevice;
  NWCommunicationEngine::ICommandSession& m_cSession;
  uint32_t m_dwSessionIndex;
};

}  // namespace DeviceSim
