#pragma once

// The live state of one channel (named by its array entry); the record holds the values in
// another order and two words the device is not sent.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketChannelState : public TCfgElement<CPacketChannelState, ChannelStateStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Motion", m_record.Motion)
        .Bind("UseAuxVideoStream", m_record.UseAuxVideoStream)
        .Bind("ViLost", m_record.ViLost)
        .Bind("ChildVideoBitrate", m_record.ChildVideoBitrate)
        .Bind("RecordType", m_record.RecordType)
        .Bind("VideoBitrate", m_record.VideoBitrate);
  }
};

}  // namespace CmdPacket
