#pragma once

// The Vedo platform's management host. The two bytes after the port are not carried.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketCMSStorage : public TCfgElement<CPacketCMSStorage, CMSStorageStruct> {
 public:
  static constexpr const char* kElementName = "CMSStorage";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("ManageHostAddress", m_record.ManageHostAddress)
        .Bind("ManageHostPort", m_record.ManageHostPort);
  }
};

}  // namespace CmdPacket
