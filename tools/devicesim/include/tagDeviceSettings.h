#pragma once

// What a virtual device is: its kind, channels, users and limits. Fixed when the device is made;
// users can be changed later through CDeviceState.

#include <cstdint>
#include <string>
#include <vector>

namespace DeviceSim {

enum class eDeviceType { eDvr, eNvr, eIpc };
// The protocol the device speaks: the private protocol (XML bodies) or the classic binary one.
enum class eDeviceProtocol { eNewborn, eClassic };

struct tagDeviceUser {
  std::string strName;
  std::string strPassword;
};

struct tagDeviceSettings {
  eDeviceType eType = eDeviceType::eDvr;
  eDeviceProtocol eProtocol = eDeviceProtocol::eNewborn;
  uint32_t dwChannels = 4;
  std::vector<tagDeviceUser> vecUsers = {{"admin", "admin"}};
  // Command connections at once (the listening table's slots).
  uint32_t dwMaxSessions = 512;
  // Users logged in at once; a login beyond them is refused with 25.
  uint32_t dwMaxLogins = 512;
  // Pause between two heartbeats to every logged-in session.
  uint32_t dwHeartBeatIntervalMs = 5000;
  // The "Version" of the configuration answers.
  uint32_t dwConfigVersion = 1;
  // A camera model (word 1 of the device information, e.g. 113 or 114) and then the channel
  // count as its video inputs; 0 keeps the recorder's information.
  uint32_t dwModel = 0;
};

// "dvr", "nvr" or "ipc"; false for any other text.
bool ParseDeviceType(const std::string& strText, eDeviceType& eType);
const char* DeviceTypeName(eDeviceType eType);
// "new" or "classic"; false for any other text.
bool ParseDeviceProtocol(const std::string& strText, eDeviceProtocol& eProtocol);

}  // namespace DeviceSim
