#pragma once

// The image signal processing block "NXP8850ISPCfg" (main command 145/146, whole block only): the
// common settings, six scene templates, the extended noise reduction, the colour matrix and the
// gamma table, read in this order up to the first one the reply lacks (the later ones keep their
// defaults); valid only when all five were found.

#include "CPacketColorMatrixCfg.h"
#include "CPacketDeNoiseCfgEx.h"
#include "CPacketGammaCfg.h"
#include "CPacketISPCommon.h"
#include "CPacketISPTemplate.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketNXP8850ISPCfg : public TCfgElement<CPacketNXP8850ISPCfg, NXP8850ISPCfgStruct> {
 public:
  static constexpr const char* kElementName = "NXP8850ISPCfg";

  // AllFound() is true while encoding, so a set writes every child.
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketISPCommon>(m_record.ISPCommon);
    if (children.AllFound()) children.Array<CPacketISPTemplate>("Template", m_record.Template);
    if (children.AllFound()) children.Element<CPacketDeNoiseCfgEx>(m_record.DeNoiseCfgEx);
    if (children.AllFound()) children.Element<CPacketColorMatrixCfg>(m_record.ColorMatrixCfg);
    if (children.AllFound()) children.Element<CPacketGammaCfg>(m_record.GammaCfg);
  }
  bool IsDecodedValid(const CCfgAttributeList&, const CCfgChildList& children) const {
    return children.AllFound();
  }
};

}  // namespace CmdPacket
