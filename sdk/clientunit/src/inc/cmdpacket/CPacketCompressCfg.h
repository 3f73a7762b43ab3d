#pragma once

// The compression block "CompressCfg" (main command 107/108, whole block only): the work mode,
// 16 channels and the VGA streams; valid when at least one child was found.

#include "CPacketCompressChannel.h"
#include "CPacketVGANetCfg.h"
#include "CPacketWorkMode.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketCompressCfg : public TCfgElement<CPacketCompressCfg, CompressCfgStruct> {
 public:
  static constexpr const char* kElementName = "CompressCfg";

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketWorkMode>("WorkMode", m_record.WorkMode)
        .Array<CPacketCompressChannel>("CompressChannel", m_record.CompressChannel)
        .Element<CPacketVGANetCfg>(m_record.VGANetCfg);
  }
};

}  // namespace CmdPacket
