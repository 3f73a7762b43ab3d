#pragma once

// One image mode, an entry of the "ImageModeInfo" array. Its attributes and children interleave:
// "Enable", "BeginTime", "EndTime", "Brightness", "Contrast", "Saturation", "Hue"; decoding reads
// them in this order up to the first one the reply lacks and sets the valid flag only when all
// seven were read. The record's last twelve bytes are neither read nor written.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketImageModeInfo : public TCfgElement<CPacketImageModeInfo, ImageModeInfoStruct> {
 public:
  int Serialize(SerializeObject::CSerializeXML& xml) override;
};

}  // namespace CmdPacket
