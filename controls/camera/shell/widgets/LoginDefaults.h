#pragma once

// The user name and password the camera login form presets: a setting of the key store
// ("SOFTWARE/Corvix/Quillon", values "LoginUser" and "LoginPassword") whose defaults are "admin"
// and the camera's factory password. A password stored in clear is sealed on its first read; the
// values never reach a log line.

#include <string>

namespace CameraShell {

struct tagLoginDefaults {
  std::string strUser;
  std::string strPassword;
};
tagLoginDefaults ReadLoginDefaults();

// "AutoAdjustTimeState" under SOFTWARE/Corvix: "TRUE" or "FALSE". A missing key or value leaves
// bOn as it is; the key is not created by a write.
void ReadAutoAdjustTimeState(bool& bOn);
void WriteAutoAdjustTimeState(bool bOn);

}  // namespace CameraShell
