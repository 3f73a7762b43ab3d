#pragma once

// The privacy masks of one channel (named by its array entry): "EnableMosaic" switches them as
// a whole (-1 when not sent); the array "MosaicInfo" of 8 rectangles is decoded whether or not it
// was, and sent only with it.

#include "CPacketMosaicInfo.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketMosaic : public TCfgElement<CPacketMosaic, MosaicStruct> {
 public:
  void SetDefaults() { m_record.EnableMosaic = -1; }

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("EnableMosaic", m_record.EnableMosaic);
  }

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketMosaicInfo>("MosaicInfo", m_record.MosaicInfo);
  }
};

}  // namespace CmdPacket
