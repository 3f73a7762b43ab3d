/*
 * Ties the one attribute "AutoDetectPort" of the element "AutoDetect" to its record field, for
 * TCfgElement to work through.
 */
#pragma once

// The auto-detect port.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAutoDetect : public TCfgElement<CPacketAutoDetect, AutoDetectStruct> {
 public:
  static constexpr const char* kElementName = "AutoDetect";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("AutoDetectPort", m_record.AutoDetectPort);
  }
};

}  // namespace CmdPacket
