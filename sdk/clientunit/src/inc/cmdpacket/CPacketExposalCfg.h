/*
 * Maps seven exposure attributes to one record through a single binding list, under the element
 * name "ExposalCfg".
 */
#pragma once

// A scene template's exposure limits ("TargetLumiance" so spelled).

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketExposalCfg : public TCfgElement<CPacketExposalCfg, ExposalCfgStruct> {
 public:
  static constexpr const char* kElementName = "ExposalCfg";

  void BindAttributes(CCfgAttributeList& attributes) {
    // The literals are the names looked up in the XML, so correcting a spelling here would stop
    // that attribute from matching.
    attributes.Bind("LensType", m_record.LensType)
        .Bind("TargetLumiance", m_record.TargetLumiance)
        .Bind("Offset", m_record.Offset)
        .Bind("MinShutterSpeed", m_record.MinShutterSpeed)
        .Bind("MaxShutterSpeed", m_record.MaxShutterSpeed)
        .Bind("MinAutoGain", m_record.MinAutoGain)
        .Bind("MaxAutoGain", m_record.MaxAutoGain);
  }
};

}  // namespace CmdPacket
