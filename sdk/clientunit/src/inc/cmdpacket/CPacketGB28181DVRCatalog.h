#pragma once

// One GB28181 catalog entry (the recorder itself, a video input, an alarm input or output), named
// by its container. Longitude and latitude are floats, six decimals in the XML.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketGB28181DVRCatalog
    : public TCfgElement<CPacketGB28181DVRCatalog, GB28181DVRCatalogStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enable", m_record.Enable)
        .Bind("ID", m_record.ID)
        .Bind("Owner", m_record.Owner)
        .Bind("CivilCode", m_record.CivilCode)
        .Bind("Address", m_record.Address)
        .Bind("Block", m_record.Block)
        .Bind("Secrecy", m_record.Secrecy)
        .Bind("Longitude", m_record.Longitude)
        .Bind("Latitude", m_record.Latitude);
  }
};

}  // namespace CmdPacket
