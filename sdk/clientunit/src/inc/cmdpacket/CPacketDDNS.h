#pragma once

// One dynamic-DNS account, an entry of the "DDNS" array. The password is never logged.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDDNS : public TCfgElement<CPacketDDNS, DDNSStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("DdnsEnable", m_record.DdnsEnable)
        .Bind("DdnsState", m_record.DdnsState)
        .Bind("ProtocolName", m_record.ProtocolName)
        .Bind("UserName", m_record.UserName)
        .Bind("UserPassword", m_record.UserPassword)
        .Bind("DomainName", m_record.DomainName)
        .Bind("RegisterPort", m_record.RegisterPort)
        .Bind("AutoRegIntervals", m_record.AutoRegIntervals);
  }
};

}  // namespace CmdPacket
