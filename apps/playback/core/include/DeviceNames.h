#pragma once

// The device names of the desktop program's device list (config/DeviceInfo.xml): key = decimal
// text of the row's channel - 1 (the window, which is the record channel), value = its name. Only
// the names are read; the sealed passwords stay untouched.

#include <map>
#include <string>

namespace Ostrel {

std::map<std::string, std::string> ReadDeviceNames(const std::string& strPath);

}  // namespace Ostrel
