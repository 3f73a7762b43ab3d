/*
 * Binds an enable flag, a host address and a port to the attributes of one "Ferrow" element, with
 * no child elements.
 */
#pragma once

// An alarm host registration.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketFerrow : public TCfgElement<CPacketFerrow, FerrowStruct> {
 public:
  static constexpr const char* kElementName = "Ferrow";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enable", m_record.Enable)
        .Bind("AlarmHostAddress", m_record.AlarmHostAddress)
        .Bind("AlarmHostPort", m_record.AlarmHostPort);
  }
};

}  // namespace CmdPacket
