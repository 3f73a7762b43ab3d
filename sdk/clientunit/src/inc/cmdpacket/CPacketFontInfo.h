#pragma once

// The font of a channel or device name.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketFontInfo : public TCfgElement<CPacketFontInfo, FontInfoStruct> {
 public:
  static constexpr const char* kElementName = "FontInfo";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("FontName", m_record.FontName)
        .Bind("FontStyle", m_record.FontStyle)
        .Bind("FontSize", m_record.FontSize);
  }
};

}  // namespace CmdPacket
