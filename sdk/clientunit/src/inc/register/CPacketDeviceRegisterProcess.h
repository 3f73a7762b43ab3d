#pragma once

// The handler of a "DeviceRegister" announcement, on the receive thread of the command session
// that carried it. It runs for an announcement on any command session of the library, since
// every command id table holds it: it reports the device to the library's registration listener
// (which calls the caller's callback while it is started) and always answers the device with the
// centre time on the same session.

#include "ClientApiTypes.h"
#include "CPacketDeviceRegister.h"
#include "ICommandSession.h"
#include "IPacketProcess.h"

namespace NWDeviceRegister {

class CPacketDeviceRegisterProcess : public NWCommunicationEngine::IPacketProcess {
 public:
  // 0 when the answer went out; 1 for a missing session or packet, or a failed answer (logged).
  int Process(NWCommunicationEngine::IPacketVisitorParameter* pParameter,
              NWCommunicationEngine::IPacketBase* pPacket) override;

  // The record the callback receives: the announcement's numbers and texts, each text cut to
  // its field and terminated, and the connection's far end as the address ("0.0.0.0" when the
  // session cannot tell it).
  static void BuildInfo(NWCommunicationEngine::ICommandSession& session,
                        const CPacketDeviceRegister& packet, DeviceRegisterInfo& stInfo);
};

}  // namespace NWDeviceRegister
