#pragma once

// One stream's encoder settings, named by its array entry or by its container ("HDNet").
// "Quotiety" so spelled on the wire; the record holds the values in another order.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

// The eight values that every form of a stream's settings starts with (the records of the forms
// share those members).
template <typename TRecord>
CCfgAttributeList& BindCompressValues(CCfgAttributeList& attributes, TRecord& record) {
  attributes.Bind("BitrateType", record.BitrateType);
  attributes.Bind("PicQuality", record.PicQuality);
  attributes.Bind("Quotiety", record.Quotiety);
  attributes.Bind("Resolution", record.Resolution);
  attributes.Bind("StreamType", record.StreamType);
  attributes.Bind("VideoBitrateH", record.VideoBitrateH);
  attributes.Bind("VideoBitrateL", record.VideoBitrateL);
  attributes.Bind("VideoFrameRate", record.VideoFrameRate);
  return attributes;
}

class CPacketCompressInfo : public TCfgElement<CPacketCompressInfo, CompressInfoStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    BindCompressValues(attributes, m_record);
  }
};

}  // namespace CmdPacket
