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

// The seven services that every form of the block starts with, in XML order (the records of the
// forms share those members).
template <typename TRecord>
CCfgChildList& BindNetServices(CCfgChildList& children, TRecord& record) {
  children.Element<CPacketNetCMS>(record.NetNMS);
  children.Element<CPacketFerrow>(record.Ferrow);
  children.Element<CPacketNetNTP>(record.NetNTP);
  children.Element<CPacketNetEML>(record.NetEML);
  children.Element<CPacketNetCMSStatus>(record.NetNMSStatus);
  children.Element<CPacketNetEML_1>(record.NetEML_1);
  children.Element<CPacketNetCMSForProtocol>(record.NetCMSForProtocol);
  return children;
}

class CPacketNetManager : public TCfgElement<CPacketNetManager, NetManagerStruct> {
 public:
  static constexpr const char* kElementName = "NetManager";

  void BindChildren(CCfgChildList& children) {
    BindNetServices(children, m_record).Element<CPacketFerrow_SH>(m_record.SHFerrow);
  }
};

}  // namespace CmdPacket
