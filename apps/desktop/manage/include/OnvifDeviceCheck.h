#pragma once

// The ONVIF side of discovery: a reply of the ONVIF library carries only the device's address,
// so each one is completed from the device itself before it is listed: a login over ONVIF with
// the round's account, the network block (configuration 101, 20,152 bytes) and the device
// information block (configuration 123, 148 bytes), and a logout. A device that refuses the
// account or a read is never listed. No password reaches a log; the login record's password is
// wiped after the call.

#include <cstdint>
#include <string>
#include <vector>

#include "CDiscoveryCollector.h"
#include "IDeviceAdapter.h"

namespace Orvane {

class COnvifDeviceCheck {
 public:
  static constexpr uint32_t kNetworkBlock = 101;
  static constexpr uint32_t kNetworkBlockSet = 102;
  static constexpr uint32_t kDeviceInfoBlock = 123;
  static constexpr uint32_t kNetworkBlockBytes = 20152;
  static constexpr uint32_t kDeviceInfoBlockBytes = 148;

  // The login record (other bytes zero): address, command port, user and password cut to their
  // fields.
  static UserLoginPara LoginPara(const std::string& strAddress, uint32_t dwPort,
                                 const std::string& strUser, const std::string& strPassword);
  // Logs in over the protocol; the handle, or -1 on failure.
  static int32_t Login(IDeviceAdapter& adapter, int32_t nProtocol, const std::string& strAddress,
                       uint32_t dwPort, const std::string& strUser, const std::string& strPassword);
  // Reads a whole block of the second form into vecData (nLength bytes); the adapter's result.
  static int32_t ReadBlock(IDeviceAdapter& adapter, int32_t hUser, uint32_t dwCommand,
                           uint32_t dwLength, std::vector<uint8_t>& vecData);
  // MAC (from the text at 72), mask (text at 40) and gateway (text at 56) of a network block.
  static void ApplyNetworkAddresses(CDiscoveryCollector::Record& stRecord,
                                    const std::vector<uint8_t>& vecNetwork);
  // The whole check of one reply; true when the record was completed.
  static bool Check(IDeviceAdapter& adapter, CDiscoveryCollector::Record& stRecord,
                    const std::string& strUser, const std::string& strPassword);
  // A round's check: completes the reply and appends it to the collector (which tells the open
  // dialogs). It holds the adapter and the collector, which outlive every round.
  static CDiscoveryCollector::DetailCheck ForRound(IDeviceAdapter& adapter,
                                                  CDiscoveryCollector& collector,
                                                  const std::string& strUser,
                                                  const std::string& strPassword);
};

}  // namespace Orvane
