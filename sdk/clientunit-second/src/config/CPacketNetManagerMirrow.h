#pragma once

// Mirrow's network services "NetManager": the seven services without "SHFerrow"; valid when at
// least one child was found.

#include "CPacketNetManager.h"
#include "MirrowConfig.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketNetManagerMirrow : public TCfgElement<CPacketNetManagerMirrow, MirrowNetManagerStruct> {
 public:
  static constexpr const char* kElementName = "NetManager";

  void BindChildren(CCfgChildList& children) { BindNetServices(children, m_record); }
};

}  // namespace CmdPacket
