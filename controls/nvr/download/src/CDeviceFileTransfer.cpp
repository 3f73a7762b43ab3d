/*
 * Hands a transfer's start to the device model and returns its result unchanged.
 */
#include "IDeviceFileTransfer.h"

#include "DVSADevice.h"

namespace NvrDownload {

int32_t CDeviceFileTransfer::Start(const NCL::PlaybackFileItem& stRow, const std::string& strLocalPath) {
  return m_device.DownloadFile(stRow, strLocalPath);
}

}  // namespace NvrDownload
