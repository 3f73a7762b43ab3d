#pragma once

// CommandInfo::CDeviceUpgrade: the firmware upgrade of an open upload slot. The whole image is
// read into memory once and sent in one tds:UpgradeSystemFirmware request whose Firmware element
// is an xop:Include of the image, which travels as the request's one MTOM attachment (content id
// "qwer", application/octet-stream, binary). The slot's callback gets {1, 0} before the request,
// a simulated progress once a second while it runs (CUpgradeProgress) and a final report: {1, 5}
// finished, {1, 6} the request failed or the slot's session is gone, {0, 7} the file could not be
// read (the device is not contacted then). Runs on the caller's thread and returns when the device
// has answered or the request has failed.

#include <cstdint>
#include <memory>
#include <string>

namespace CommandInfo {

class CDeviceUpgrade {
 public:
  static constexpr uint32_t kStatusInProgress = 0;
  static constexpr uint32_t kStatusFinished = 5;
  static constexpr uint32_t kStatusFailed = 6;
  static constexpr uint32_t kStatusUnreadable = 7;

  // 0 when the device answered the request without a fault, else 1.
  static int Upgrade(int nHandle);

  // Reads a whole file ("rb"): its bytes and length. false after writing "File error", "Memory
  // error" or "Reading error" and then "\nreadFile fail\n" to the standard error stream.
  static bool ReadFirmwareFile(const std::string& strPath, std::unique_ptr<uint8_t[]>& pImage,
                               uint64_t& nLength);
};

}  // namespace CommandInfo
