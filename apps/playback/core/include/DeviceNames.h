#pragma once

// The device names of the desktop program's device list (config/DeviceInfo.xml): key = decimal
// text of the row's channel - 1 (the window, which is the record channel), value = its name. Only
// the names are read; the sealed passwords stay untouched.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Ostrel {

std::map<std::string, std::string> ReadDeviceNames(const std::string& strPath);
// The same pairs in the file's order (a channel named twice keeps its first place and its last
// name), for the lists that show the devices as the device list has them.
std::vector<std::pair<std::string, std::string>> ReadDeviceNameRows(const std::string& strPath);

}  // namespace Ostrel
