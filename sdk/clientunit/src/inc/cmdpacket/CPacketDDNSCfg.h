#pragma once

// The dynamic-DNS accounts: the count, then the array "DDNS" of 32 accounts, which is decoded
// whether or not the count was read. The count reads -1 when the device did not send it.

#include "CPacketDDNS.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDDNSCfg : public TCfgElement<CPacketDDNSCfg, DDNSCfgStruct> {
 public:
  static constexpr const char* kElementName = "DDNSCfg";
  static constexpr int32_t kCountNotSent = -1;

  CPacketDDNSCfg() { ResetRecord(); }

  void SetDefaults() { m_record.DdnsProtocolCount = kCountNotSent; }
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("DdnsProtocolCount", m_record.DdnsProtocolCount);
  }
  void BindChildren(CCfgChildList& children) { children.Array<CPacketDDNS>("DDNS", m_record.DDNS); }
};

}  // namespace CmdPacket
