#pragma once

// The region (part 4 of the block): status and corners, then the element "Reserved" with four
// words, one group as in a privacy shield (CPacketPtzShieldContent). The wire's words are this
// call's own; the record's reserved words are the caller's and never travel.

#include <cstdint>

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPtzRegion : public TCfgElement<CPacketPtzRegion, PtzRegionStruct> {
 public:
  static constexpr const char* kElementName = "PtzRegion";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Status", m_record.Status)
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
