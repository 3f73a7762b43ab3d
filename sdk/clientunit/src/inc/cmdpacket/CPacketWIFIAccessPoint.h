#pragma once

// One access point in range, an entry of the "WIFIAccessPoint" array.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketWIFIAccessPoint : public TCfgElement<CPacketWIFIAccessPoint, WIFIAccessPointStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Authentication", m_record.Authentication)
        .Bind("EncrypType", m_record.EncrypType)
        .Bind("WirelessMode", m_record.WirelessMode)
        .Bind("Signal", m_record.Signal)
        .Bind("MacAddress", m_record.MacAddress)
        .Bind("SSID", m_record.SSID);
  }
};

}  // namespace CmdPacket
