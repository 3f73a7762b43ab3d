/*
 * Ties four fields of ISPCommonStruct to attributes of the "ISPCommon" element, the first child
 * CPacketNXP8850ISPCfg binds; when a reply lacks it, that block goes on to bind none of its later
 * children.
 */
#pragma once

// The image processor's common video settings.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketISPCommon : public TCfgElement<CPacketISPCommon, ISPCommonStruct> {
 public:
  static constexpr const char* kElementName = "ISPCommon";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("WorkMode", m_record.WorkMode)
        .Bind("VideoColor", m_record.VideoColor)
        .Bind("VideoOrientation", m_record.VideoOrientation)
        .Bind("InputFrequency", m_record.InputFrequency);
  }
};

}  // namespace CmdPacket
