#pragma once

// Mirrow's decoder and PTZ extension block "DecoderCfg": the first build's four children, the
// camera modules without FocusMode, then "PtzReplenish_2"; valid when at least one child was
// found.

#include "CPacketDecoderCfg.h"
#include "CPacketPtzElcSony.h"
#include "CPacketPtzReplenish_2.h"
#include "MirrowConfig.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPtzElcSonyMirrow : public TCfgElement<CPacketPtzElcSonyMirrow, MirrowPtzElcSonyStruct> {
 public:
  static constexpr const char* kElementName = "PtzElcSony";

  void BindAttributes(CCfgAttributeList& attributes) { BindCameraModuleValues(attributes, m_record); }
};

// One channel's camera module (named by its array entry); valid when "PtzElcSony" was found.
class CPacketPtzElcChannelMirrow
    : public TCfgElement<CPacketPtzElcChannelMirrow, MirrowPtzElcChannelStruct> {
 public:
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketPtzElcSonyMirrow>(m_record.PtzElcSony);
  }
};

class CPacketPtzElcMirrow : public TCfgElement<CPacketPtzElcMirrow, MirrowPtzElcStruct> {
 public:
  static constexpr const char* kElementName = "PtzElc";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketPtzElcChannelMirrow>("PtzElcCh", m_record.PtzElcCh)
        .Array<CPacketPtzElcTemperature>("PtzElcTemperature", m_record.PtzElcTemperature);
  }
};

class CPacketDecoderCfgMirrow : public TCfgElement<CPacketDecoderCfgMirrow, MirrowDecoderCfgStruct> {
 public:
  static constexpr const char* kElementName = "DecoderCfg";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketDecoderChannel>("Decoder", m_record.Decoder)
        .Element<CPacketPtzElcMirrow>(m_record.PtzElc)
        .Element<CPacketPTZActionCfg>(m_record.PTZActionCfg)
        .Element<CPacketPtzReplenish_1>(m_record.PtzReplenish_1)
        .Element<CPacketPtzReplenish_2>(m_record.PtzReplenish_2);
  }
};

}  // namespace CmdPacket
