#pragma once

// One stream's encoder settings, named by its array entry or by its container ("HDNet").
// "Quotiety" so spelled on the wire; the record holds the values in another order.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketCompressInfo : public TCfgElement<CPacketCompressInfo, CompressInfoStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("BitrateType", m_record.BitrateType)
        .Bind("PicQuality", m_record.PicQuality)
        .Bind("Quotiety", m_record.Quotiety)
        .Bind("Resolution", m_record.Resolution)
        .Bind("StreamType", m_record.StreamType)
        .Bind("VideoBitrateH", m_record.VideoBitrateH)
        .Bind("VideoBitrateL", m_record.VideoBitrateL)
        .Bind("VideoFrameRate", m_record.VideoFrameRate);
  }
};

}  // namespace CmdPacket
