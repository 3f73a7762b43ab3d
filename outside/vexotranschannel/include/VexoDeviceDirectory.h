#pragma once

// The device directory of the transport stand-in: which host and port answer for a P2P device id.
// A text file named by the environment variable VEXO_DEVICE_DIRECTORY, one line per device,
// "<device id> <host> <port>"; a later line for the same id replaces an earlier one. Tests and the
// simulator add their devices to it; writers lock the file, so several may share it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VexoDeviceDirectory {

inline constexpr const char* kPathVariable = "VEXO_DEVICE_DIRECTORY";

struct Entry {
  std::string strDeviceId;
  std::string strHost;
  uint16_t wPort = 0;
};

// The file the variable names; empty when it is not set.
std::string Path();
// Every device, one entry per id, in the order of first appearance.
std::vector<Entry> ReadAll();
std::optional<Entry> Find(const std::string& strDeviceId);
// The same for a directory file of a given path (the P2P client library's map beside the program).
std::vector<Entry> ReadAllFrom(const std::string& strPath);
std::optional<Entry> FindIn(const std::string& strPath, const std::string& strDeviceId);
// Adds or replaces the device's line. False when no file is named, the id or host holds white
// space or is empty, or the file cannot be written.
bool Add(const std::string& strDeviceId, const std::string& strHost, uint16_t wPort);
// Removes the device's lines; false when the file cannot be rewritten.
bool Remove(const std::string& strDeviceId);

}  // namespace VexoDeviceDirectory
