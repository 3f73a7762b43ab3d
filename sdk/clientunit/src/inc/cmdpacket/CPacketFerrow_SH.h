/*
 * Does the same job as CPacketFerrow for the element "SHFerrow", with an agent id bound between
 * the enable flag and the address.
 */
#pragma once

// The second alarm host registration.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketFerrow_SH : public TCfgElement<CPacketFerrow_SH, SHFerrowStruct> {
 public:
  // The XML name differs in order from the class name.
  static constexpr const char* kElementName = "SHFerrow";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enable", m_record.Enable)
        .Bind("AlarmAgentID", m_record.AlarmAgentID)
        .Bind("AlarmHostAddress", m_record.AlarmHostAddress)
        .Bind("AlarmHostPort", m_record.AlarmHostPort);
  }
};

}  // namespace CmdPacket
