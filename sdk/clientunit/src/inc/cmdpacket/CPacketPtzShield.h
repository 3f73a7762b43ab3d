#pragma once

// The privacy shields (part 3 of the block): "Enable", "LookUp", "SetDellocal" (-1 when not sent)
// and the array "Content1" of 32 shields, one group: the shields are read only when the three
// values were, and the element is valid only when all were.

#include "CPacketPtzShieldContent.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPtzShield : public TCfgElement<CPacketPtzShield, PtzShieldStruct> {
 public:
  static constexpr const char* kElementName = "PtzShield";

  void SetDefaults() { m_record.SetDellocal = -1; }

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enable", m_record.Enable)
        .Bind("LookUp", m_record.LookUp)
        .Bind("SetDellocal", m_record.SetDellocal);
    m_bAttributesRead = attributes.IsComplete();
  }

  void BindChildren(CCfgChildList& children) {
    // The group ends at its first missing member.
    if (!m_bAttributesRead) return;
    children.Array<CPacketPtzShieldContent>("Content1", m_record.Content1);
  }

  bool IsDecodedValid(const CCfgAttributeList& attributes, const CCfgChildList& children) const {
    return attributes.IsComplete() && children.AllFound();
  }

  // Whether this decode read every attribute of the group.
  bool m_bAttributesRead = true;
};

}  // namespace CmdPacket
