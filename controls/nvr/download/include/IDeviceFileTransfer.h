#pragma once

// The transfer of one device file into a local file, as the local download manager drives it:
// start, poll the percent, stop. CDeviceFileTransfer is the device model's (which has no file
// transfer: every start answers -1).

#include <cstdint>
#include <string>

#include "NclRecords.h"

namespace NCL {
class DVSADevice;
}

namespace NvrDownload {

class IDeviceFileTransfer {
 public:
  virtual ~IDeviceFileTransfer() = default;
  // A transfer handle, or -1 when it cannot start.
  virtual int32_t Start(const NCL::PlaybackFileItem& stRow, const std::string& strLocalPath) = 0;
  // Percent 0..100 of the file; 101 when the network was lost; any other value is a failure.
  virtual int32_t Progress(int32_t hTransfer) = 0;
  virtual void Stop(int32_t hTransfer) = 0;
};

class CDeviceFileTransfer : public IDeviceFileTransfer {
 public:
  explicit CDeviceFileTransfer(NCL::DVSADevice& device) : m_device(device) {}
  int32_t Start(const NCL::PlaybackFileItem& stRow, const std::string& strLocalPath) override;
  int32_t Progress(int32_t) override { return -1; }
  void Stop(int32_t) override {}

 private:
  NCL::DVSADevice& m_device;
};

}  // namespace NvrDownload
