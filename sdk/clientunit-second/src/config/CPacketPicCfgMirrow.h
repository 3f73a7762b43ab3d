#pragma once

// Mirrow's picture and channel block "PicCfg": the first build's children without the image
// modes ("Mode") and the third name form ("ChNames_2"), with 16 user texts after the channel
// names and 16 wide ones at the end; each channel's display ("OSDCfg_<n>") has the place of its
// added text as a child "AddInfo", and its position values default to -1.

#include "CPacketAliasName.h"
#include "CPacketAliasName_1.h"
#include "CPacketChroma.h"
#include "CPacketMosaic.h"
#include "CPacketMotion.h"
#include "CPacketOSDUserAllCfg.h"
#include "CPacketVILost.h"
#include "CPacketWorkMode.h"
#include "MirrowConfig.h"
#include "TCfgElement.h"

namespace CmdPacket {

// Valid when its five values were read, or when its added-text place was found.
class CPacketOSDCfgMirrow : public TCfgElement<CPacketOSDCfgMirrow, MirrowOSDCfgStruct> {
 public:
  void SetDefaults() {
    m_record.ShowOsd = -1;
    m_record.TimeTopLeftX = -1;
    m_record.TimeTopLeftY = -1;
    m_record.NameTopLeftX = -1;
    m_record.NameTopLeftY = -1;
  }
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("ShowOsd", m_record.ShowOsd)
        .Bind("TimeTopLeftX", m_record.TimeTopLeftX)
        .Bind("TimeTopLeftY", m_record.TimeTopLeftY)
        .Bind("NameTopLeftX", m_record.NameTopLeftX)
        .Bind("NameTopLeftY", m_record.NameTopLeftY);
  }
  void BindChildren(CCfgChildList& children) { children.Element<CPacketOSDAddInfoCfg>(m_record.AddInfo); }
  bool IsDecodedValid(const CCfgAttributeList& attributes, const CCfgChildList& children) const {
    return attributes.IsComplete() || children.AnyFound();
  }
};

class CPacketPicCfgMirrow : public TCfgElement<CPacketPicCfgMirrow, MirrowPicCfgStruct> {
 public:
  static constexpr const char* kElementName = "PicCfg";

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketWorkMode>("WorkMode", m_record.WorkMode)
        .Array<CPacketOSDCfgMirrow>("OSDCfg", m_record.OSDCfg)
        .Array<CPacketAliasName>("ChName", m_record.ChName)
        .Array<CPacketOSDUserDef>("OSDUserDef", m_record.OSDUserDef)
        .Array<CPacketChroma>("Chroma", m_record.Chroma)
        .Array<CPacketVILost>("VILost", m_record.VILost)
        .Array<CPacketMotion>("Motion", m_record.Motion)
        .Array<CPacketMosaic>("Mosaic", m_record.Mosaic)
        .Array<CPacketAliasName_1>("ChName_1", m_record.ChName_1)
        .Array<CPacketOSDUserDef_1>("OSDUserDef_1", m_record.OSDUserDef_1);
  }
};

}  // namespace CmdPacket
