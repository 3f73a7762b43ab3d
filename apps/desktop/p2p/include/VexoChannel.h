#pragma once

// The P2P manager's wrapper of one library channel handle (0 = none): one per video window and one
// for the remote replay. Without a handle, setMetaData and start answer -1, stop does nothing, and
// the other operations hand the library 0 (which it refuses).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "DataSourceListener.h"
#include "VexoCClient.h"

namespace Orvane {

class VexoChannel {
 public:
  // A channel of the client calling the listener through the channel table; null when the client
  // handle is 0 or the library refuses.
  static std::shared_ptr<VexoChannel> create(VexoCHandle hClient, DataSourceListener* pListener);
  ~VexoChannel() { release(); }
  VexoChannel(const VexoChannel&) = delete;
  VexoChannel& operator=(const VexoChannel&) = delete;

  int32_t setMetaData(const std::string& strDeviceId, const std::string& strUserName,
                      const std::string& strPassword, int32_t nChannel, int32_t nMode, int32_t nKind);
  int32_t start();
  void stop();
  // Takes the handle out and releases the library's channel.
  void release();
  int32_t sendPTZCmd(int32_t nCommand, int32_t nSpeed);
  // Searches start hour:00:00 to end hour:59:59.
  int32_t searchRemoteFile(uint32_t dwMaskLow, uint32_t dwMaskHigh, int32_t nType, int32_t nStartYear,
                           int32_t nStartMonth, int32_t nStartDay, int32_t nStartHour,
                           int32_t nEndYear, int32_t nEndMonth, int32_t nEndDay, int32_t nEndHour);
  int32_t remoteFileRequest(const std::string& strName);
  int32_t remoteFileCtrlRequest(int32_t nCode, int32_t a, int32_t b, int32_t c);

  VexoCHandle handle() const { return m_hChannel.load(); }

 private:
  explicit VexoChannel(VexoCHandle hChannel) : m_hChannel(hChannel) {}
  std::atomic<VexoCHandle> m_hChannel;
};

}  // namespace Orvane
