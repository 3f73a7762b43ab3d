#pragma once

// The picture and channel block "PicCfg" (main command 105/106): the work mode and nine arrays
// of 16 channels, no attributes of its own; valid when at least one child was found.

#include "CPacketAliasName.h"
#include "CPacketAliasName_1.h"
#include "CPacketAliasNames_2.h"
#include "CPacketChroma.h"
#include "CPacketMode.h"
#include "CPacketMosaic.h"
#include "CPacketMotion.h"
#include "CPacketOSDCfg.h"
#include "CPacketVILost.h"
#include "CPacketWorkMode.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPicCfg : public TCfgElement<CPacketPicCfg, PicCfgStruct> {
 public:
  static constexpr const char* kElementName = "PicCfg";

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketWorkMode>("WorkMode", m_record.WorkMode)
        .Array<CPacketOSDCfg>("OSDCfg", m_record.OSDCfg)
        .Array<CPacketAliasName>("ChName", m_record.ChName)
        .Array<CPacketChroma>("Chroma", m_record.Chroma)
        .Array<CPacketVILost>("VILost", m_record.VILost)
        .Array<CPacketMotion>("Motion", m_record.Motion)
        .Array<CPacketMosaic>("Mosaic", m_record.Mosaic)
        .Array<CPacketAliasName_1>("ChName_1", m_record.ChName_1)
        .Array<CPacketMode>("Mode", m_record.Mode)
        .Array<CPacketAliasNames_2>("ChNames_2", m_record.ChNames_2);
  }
};

}  // namespace CmdPacket
