#pragma once

// One channel name record (named by its array entry): the 64 code units "Name0" to "Name63", each
// read on its own and written whatever the valid flag, then the position "Start_x", "Start_y" and
// the element "Reserve" with three words, one group: "Reserve" is read only when the position was,
// and the record is valid only when all of the group were read; the group is written only when
// valid.

#include <cstdint>

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketChannelInfo : public TCfgElement<CPacketChannelInfo, ChannelInfoStruct> {
 public:
  static constexpr int kNameUnits = 64;

  int Serialize(SerializeObject::CSerializeXML& xml) override;

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Start_x", m_record.Start_x).Bind("Start_y", m_record.Start_y);
    m_bAttributesRead = attributes.IsComplete();
  }

  void BindChildren(CCfgChildList& children) {
    // The group ends at its first missing member.
    if (!m_bAttributesRead) return;
    children.Numbers("Reserve", m_record.Reserve);
  }

  bool IsDecodedValid(const CCfgAttributeList& attributes, const CCfgChildList& children) const {
    return attributes.IsComplete() && children.AllFound();
  }

  // Whether this decode read every attribute of the group.
  bool m_bAttributesRead = true;
};

}  // namespace CmdPacket
