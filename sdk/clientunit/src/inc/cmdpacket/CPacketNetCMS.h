/*
 * Maps the fields of NetNMSStruct to XML attributes; BindNetServices binds this element first
 * among the shared network services.
 */
#pragma once

// The central management server the device registers with.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketNetCMS : public TCfgElement<CPacketNetCMS, NetNMSStruct> {
 public:
  // The element is "NetNMS" although the class says CMS; the string must match the XML, not the
  // class name.
  static constexpr const char* kElementName = "NetNMS";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enable", m_record.Enable)
        .Bind("ManageHostAddress", m_record.ManageHostAddress)
        .Bind("ManageHostPort", m_record.ManageHostPort)
        .Bind("AutoRegIntervals", m_record.AutoRegIntervals);
  }
};

}  // namespace CmdPacket
