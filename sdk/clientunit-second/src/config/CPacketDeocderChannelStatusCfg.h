#pragma once

// The status of 64 decoder channels "DeocderChannelStatusCfg" (so spelled on the wire): the array
// "StatusArray", each entry valid when its four values were read; the block is valid when its
// array was found. An entry that a reply lacks reads as not valid.

#include "MirrowConfig.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDeocderChannelStatus
    : public TCfgElement<CPacketDeocderChannelStatus, DecoderChannelStatusStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("SourceDeviceIP", m_record.SourceDeviceIP)
        .Bind("SourceDeviceChannel", m_record.SourceDeviceChannel)
        .Bind("Bitrate", m_record.Bitrate)
        .Bind("Status", m_record.Status);
  }
};

class CPacketDeocderChannelStatusCfg
    : public TCfgElement<CPacketDeocderChannelStatusCfg, DecoderChannelStatusCfgStruct> {
 public:
  static constexpr const char* kElementName = "DeocderChannelStatusCfg";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketDeocderChannelStatus>("StatusArray", m_record.Status);
  }
};

}  // namespace CmdPacket
