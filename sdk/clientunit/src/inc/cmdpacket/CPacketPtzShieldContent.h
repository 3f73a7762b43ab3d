#pragma once

// One privacy shield (named by its array entry): colour and corners, then the element "Reserved"
// with four words, all one group: the element is read only when the five values were, and is valid
// only when all were. The wire's four words are this call's own (sent as 0); the record's four
// reserved words are the caller's and never travel.

#include <cstdint>

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPtzShieldContent
    : public TCfgElement<CPacketPtzShieldContent, PtzShieldContentStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Color", m_record.Color)
        .Bind("Start_x", m_record.Start_x)
        .Bind("Start_y", m_record.Start_y)
        .Bind("End_x", m_record.End_x)
        .Bind("End_y", m_record.End_y);
    m_bAttributesRead = attributes.IsComplete();
  }

  void BindChildren(CCfgChildList& children) {
    // The group ends at its first missing member.
    if (!m_bAttributesRead) return;
    children.Numbers("Reserved", m_aiWireReserved);
  }

  bool IsDecodedValid(const CCfgAttributeList& attributes, const CCfgChildList& children) const {
    return attributes.IsComplete() && children.AllFound();
  }

  int32_t m_aiWireReserved[4] = {0, 0, 0, 0};
  // Whether this decode read every attribute of the group.
  bool m_bAttributesRead = true;
};

}  // namespace CmdPacket
