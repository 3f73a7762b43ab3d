#pragma once

// The DNS servers ("DNSCfg", "WIFIDNSCfg": named by the container).

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDNSCfg : public TCfgElement<CPacketDNSCfg, DNSCfgStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("PrimaryDNS", m_record.PrimaryDNS).Bind("SecondaryDNS", m_record.SecondaryDNS);
  }
};

}  // namespace CmdPacket
