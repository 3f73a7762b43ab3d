#pragma once

// One privacy mask rectangle by its top-left and bottom-right corners, with its own enable
// (named by its array entry); the corners are carried unchanged.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketMosaicInfo : public TCfgElement<CPacketMosaicInfo, MosaicInfoStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enable", m_record.Enable)
        .Bind("HideAreaTopLeftX", m_record.HideAreaTopLeftX)
        .Bind("HideAreaTopLeftY", m_record.HideAreaTopLeftY)
        .Bind("HideAreaBottomRightX", m_record.HideAreaBottomRightX)
        .Bind("HideAreaBottomRightY", m_record.HideAreaBottomRightY);
  }
};

}  // namespace CmdPacket
