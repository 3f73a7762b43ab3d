/*
 * Maps the fields of NetNTPStruct to XML attributes of the "NetNTP" element, bound third by
 * BindNetServices.
 */
#pragma once

// The NTP server.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketNetNTP : public TCfgElement<CPacketNetNTP, NetNTPStruct> {
 public:
  static constexpr const char* kElementName = "NetNTP";

  void BindAttributes(CCfgAttributeList& attributes) {
    // "Enable" and "AutoRegIntervals" also occur in "NetNMS"; the enclosing element tells them
    // apart.
    attributes.Bind("Enable", m_record.Enable)
        .Bind("NtpHostAddress", m_record.NtpHostAddress)
        .Bind("NtpHostPort", m_record.NtpHostPort)
        .Bind("AutoRegIntervals", m_record.AutoRegIntervals);
  }
};

}  // namespace CmdPacket
