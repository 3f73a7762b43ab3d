#pragma once

// The user-defined image modes "UserDefModeCfg": the array "UserDefMode" of 16 modes, each with
// ten values, valid when all were read; the block is valid when its array was found. A mode that
// a reply lacks reads as not valid, never as an earlier reply's values.

#include "MirrowConfig.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketImageUserDefMode : public TCfgElement<CPacketImageUserDefMode, ImageUserDefModeStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("WhiteBalance", m_record.WhiteBalance)
        .Bind("BlueGain", m_record.BlueGain)
        .Bind("RedGain", m_record.RedGain)
        .Bind("DeNoiseLv2D", m_record.DeNoiseLv2D)
        .Bind("DeNoiseLv3D", m_record.DeNoiseLv3D)
        .Bind("MaxGain", m_record.MaxGain)
        .Bind("Sharpness", m_record.Sharpness)
        .Bind("MaxShutter", m_record.MaxShutter)
        .Bind("ExposalMode", m_record.ExposalMode)
        .Bind("WideDynLv", m_record.WideDynLv);
  }
};

class CPacketImageUserDefModeCfg
    : public TCfgElement<CPacketImageUserDefModeCfg, ImageUserDefModeCfgStruct> {
 public:
  static constexpr const char* kElementName = "UserDefModeCfg";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketImageUserDefMode>("UserDefMode", m_record.UserDefMode);
  }
};

}  // namespace CmdPacket
