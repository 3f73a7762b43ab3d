#pragma once

// The network block "NetCfg" (main command 101/102): nineteen children and no attributes of its
// own; valid when at least one child was found. The children are bound in XML order; the record
// holds them in another order.

#include "CPacketAutoDetect.h"
#include "CPacketDDNSCfg.h"
#include "CPacketDHCPCfg.h"
#include "CPacketDHCPState.h"
#include "CPacketDNSCfg.h"
#include "CPacketHttpCfg.h"
#include "CPacketListenPortCfg.h"
#include "CPacketMobileCfg.h"
#include "CPacketNetEth.h"
#include "CPacketPPPoECfg.h"
#include "CPacketPPPoEIF.h"
#include "CPacketUPNPCfg.h"
#include "CPacketWIFIAccessPointCfg.h"
#include "CPacketWIFIConnect.h"
#include "CPacketWIFIStatus.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketNetCfg : public TCfgElement<CPacketNetCfg, NetCfgStruct> {
 public:
  static constexpr const char* kElementName = "NetCfg";

  // Every child is decoded into an object of its own for this call, so a child that a reply
  // lacks ("AutoDetect" among them) reads as its defaults.
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketNetEth>("NetEth", m_record.NetEth)
        .Element<CPacketPPPoEIF>(m_record.PPPoEIF)
        .Element<CPacketDHCPCfg>("DHCPCfg", m_record.DHCPCfg)
        .Element<CPacketDHCPState>("DHCPState", m_record.DHCPState)
        .Element<CPacketPPPoECfg>(m_record.PPPoECfg)
        .Element<CPacketDNSCfg>("DNSCfg", m_record.DNSCfg)
        .Element<CPacketDDNSCfg>(m_record.DDNSCfg)
        .Element<CPacketHttpCfg>(m_record.HttpCfg)
        .Element<CPacketListenPortCfg>(m_record.ListenPortCfg)
        .Element<CPacketMobileCfg>(m_record.MobileCfg)
        .Element<CPacketAutoDetect>(m_record.AutoDetect)
        .Element<CPacketNetEth>("WIFINetEth", m_record.WIFINetEth)
        .Element<CPacketWIFIAccessPointCfg>(m_record.WIFIAccessPointCFG)
        .Element<CPacketWIFIConnect>(m_record.WIFIConnect)
        .Element<CPacketDHCPState>("WIFIDHCPState", m_record.WIFIDHCPState)
        .Element<CPacketDNSCfg>("WIFIDNSCfg", m_record.WIFIDNSCfg)
        .Element<CPacketWIFIStatus>(m_record.WIFIStatus)
        .Element<CPacketDHCPCfg>("WIFIDHCPCfg", m_record.WIFIDHCPCfg)
        .Element<CPacketUPNPCfg>(m_record.UPNPConfig);
  }
};

}  // namespace CmdPacket
