#pragma once

// The video display block "VedioCfg" (main command 119/120, whole block only): the menu's
// transparency and the screen-saver time, in the device's units.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketVedioCfg : public TCfgElement<CPacketVedioCfg, VedioCfgStruct> {
 public:
  static constexpr const char* kElementName = "VedioCfg";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("MenuAlphaValue", m_record.MenuAlphaValue)
        .Bind("ScreenSaveTime", m_record.ScreenSaveTime);
  }
};

}  // namespace CmdPacket
