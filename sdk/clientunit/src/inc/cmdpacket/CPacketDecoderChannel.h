#pragma once

// One channel's PTZ decoder (named by its array entry): the protocol name and the serial line,
// decoded whether or not the name was; valid when the name was read or the line found. The
// channel's PTZ action stays in the record: the devices neither report nor take it per channel
// (the device-wide list "PTZActionCfg" carries the actions).

#include "CPacketSerial.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDecoderChannel : public TCfgElement<CPacketDecoderChannel, DecoderChannelStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("PTZName", m_record.PTZName);
  }

  void BindChildren(CCfgChildList& children) { children.Element<CPacketSerial>(m_record.Serial); }

  bool IsDecodedValid(const CCfgAttributeList& attributes, const CCfgChildList& children) const {
    return attributes.IsComplete() || children.AnyFound();
  }
};

}  // namespace CmdPacket
