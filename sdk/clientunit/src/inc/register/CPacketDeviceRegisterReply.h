#pragma once

// The listener's answer to a registering device (element "DeviceRegisterReply", command id 81):
// "CenterTime", the centre's current UTC time as 14 characters, year, month, day, hour, minute
// and second, each right-aligned in its width and padded with spaces, not zeros
// ("2027 3 7 9 5 3" for 09:05:03 on 7 March 2027). Devices set their clocks from it.

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWDeviceRegister {

class CPacketDeviceRegisterReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandDeviceRegisterReply;
  // 14 characters and the terminator.
  static constexpr std::size_t kCenterTimeSize = 15;

  CPacketDeviceRegisterReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DeviceRegisterReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Formats the calendar time (UTC fields, as gmtime gives them) into the text.
  static void FormatCenterTime(const std::tm& stUtc, char (&acText)[kCenterTimeSize]);
  // "CenterTime" from a moment (seconds since 1970); 0 or 1 when the moment has no UTC calendar
  // form (the text is then left as it was).
  int SetCenterTime(std::time_t tMoment);

  char m_szCenterTime[kCenterTimeSize] = {};
};

using CPacketDeviceRegisterReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWDeviceRegister
