#pragma once

// The network services block "NetManager" (main command 103/104): eight children and no
// attributes of its own; valid when at least one child was found. "NetCMSForProtocol" follows
// "NetEML_1" in the XML although its sub-record comes before "NetNMSStatus" in the record.

#include "CPacketFerrow.h"
#include "CPacketFerrow_SH.h"
#include "CPacketNetCMS.h"
#include "CPacketNetCMSForProtocol.h"
#include "CPacketNetCMSStatus.h"
#include "CPacketNetEML.h"
#include "CPacketNetEML_1.h"
#include "CPacketNetNTP.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketNetManager : public TCfgElement<CPacketNetManager, NetManagerStruct> {
 public:
  static constexpr const char* kElementName = "NetManager";

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketNetCMS>(m_record.NetNMS)
        .Element<CPacketFerrow>(m_record.Ferrow)
        .Element<CPacketNetNTP>(m_record.NetNTP)
        .Element<CPacketNetEML>(m_record.NetEML)
        .Element<CPacketNetCMSStatus>(m_record.NetNMSStatus)
        .Element<CPacketNetEML_1>(m_record.NetEML_1)
        .Element<CPacketNetCMSForProtocol>(m_record.NetCMSForProtocol)
        .Element<CPacketFerrow_SH>(m_record.SHFerrow);
  }
};

}  // namespace CmdPacket
