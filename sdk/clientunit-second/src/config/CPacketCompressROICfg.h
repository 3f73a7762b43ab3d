#pragma once

// The record regions of interest "RecordROICfg": the array "RecordROI" of 16 channels
// ("RecordROI_0" to "RecordROI_15"). A channel holds its quality level "RecordROIQua" and its
// rectangles as a privacy-mask block captioned "RecordROIArea"; the rectangles are read whether
// or not the level was, and the channel counts as valid by the level alone. The block is valid
// when its array was found.

#include "CPacketMosaic.h"
#include "MirrowConfig.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketCompressROIChannel : public TCfgElement<CPacketCompressROIChannel, CompressROIChannelStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("RecordROIQua", m_record.RecordROIQua); }

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketMosaic>("RecordROIArea", m_record.RecordROIArea);
  }
};

class CPacketCompressROICfg : public TCfgElement<CPacketCompressROICfg, CompressROICfgStruct> {
 public:
  static constexpr const char* kElementName = "RecordROICfg";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketCompressROIChannel>("RecordROI", m_record.RecordROI);
  }
};

}  // namespace CmdPacket
