#pragma once

// The image mode block "ImageMode" (main command 207/208, whole block only): the array
// "ImageModeInfo" of 16 modes; valid when the array's element was found.

#include "CPacketImageModeInfo.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketImageMode : public TCfgElement<CPacketImageMode, ImageModeStruct> {
 public:
  static constexpr const char* kElementName = "ImageMode";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketImageModeInfo>("ImageModeInfo", m_record.ImageModeInfo);
  }
};

}  // namespace CmdPacket
