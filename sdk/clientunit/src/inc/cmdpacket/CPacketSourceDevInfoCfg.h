#pragma once

// The source devices block "SourceDevInfoCfg" (main command 139/140, whole block only): the array
// "SourceDevInfo" of 16 devices; valid when the array's element was found.

#include "CPacketSourceDevInfo.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketSourceDevInfoCfg : public TCfgElement<CPacketSourceDevInfoCfg, SourceDevInfoCfgStruct> {
 public:
  static constexpr const char* kElementName = "SourceDevInfoCfg";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketSourceDevInfo>("SourceDevInfo", m_record.SourceDevInfo);
  }
};

}  // namespace CmdPacket
