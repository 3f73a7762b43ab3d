#pragma once

// The maintenance block "Maintenance" (main command 131/132, whole block only). Valid whenever
// its element was found, also an empty one.

#include "CPacketMaintenanceCommon.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketMaintenance : public TCfgElement<CPacketMaintenance, MaintenanceStruct> {
 public:
  static constexpr const char* kElementName = "Maintenance";

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketMaintenanceCommon>(m_record.MaintenanceCommon);
  }

  bool IsDecodedValid(const CCfgAttributeList&, const CCfgChildList&) const { return true; }
};

}  // namespace CmdPacket
