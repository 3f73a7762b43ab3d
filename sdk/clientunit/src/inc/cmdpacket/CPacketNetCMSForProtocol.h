/*
 * Carries a single attribute in an element of its own, which BindNetServices binds last, after
 * "NetEML_1", to keep the XML order.
 */
#pragma once

// The management protocol choice.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketNetCMSForProtocol
    : public TCfgElement<CPacketNetCMSForProtocol, NetCMSForProtocolStruct> {
 public:
  static constexpr const char* kElementName = "NetCMSForProtocol";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("CMSProtocol", m_record.CMSProtocol);
  }
};

}  // namespace CmdPacket
