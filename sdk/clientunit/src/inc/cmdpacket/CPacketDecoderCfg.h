#pragma once

// The decoder and PTZ extension block "DecoderCfg" (main command 115/116, the whole block): 16
// decoder channels, the camera modules, the PTZ actions and the supplementary functions; valid
// when at least one child was found. The shields and the region are parts only.

#include "CPacketDecoderChannel.h"
#include "CPacketPTZActionCfg.h"
#include "CPacketPtzElc.h"
#include "CPacketPtzReplenish_1.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDecoderCfg : public TCfgElement<CPacketDecoderCfg, DecoderCfgStruct> {
 public:
  static constexpr const char* kElementName = "DecoderCfg";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketDecoderChannel>("Decoder", m_record.Decoder)
        .Element<CPacketPtzElc>(m_record.PtzElc)
        .Element<CPacketPTZActionCfg>(m_record.PTZActionCfg)
        .Element<CPacketPtzReplenish_1>(m_record.PtzReplenish_1);
  }
};

}  // namespace CmdPacket
