/*
 * Ties one record field to an XML attribute; the TCfgElement base does the serialising.
 */
#pragma once

// The mobile-client port, inside "MobileCfg".

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketTideMobile : public TCfgElement<CPacketTideMobile, TideMobileStruct> {
 public:
  static constexpr const char* kElementName = "TideMobile";

  // Names the attribute once, so renaming it here changes the XML exchanged with the device.
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("MobilePort", m_record.MobilePort);
  }
};

}  // namespace CmdPacket
