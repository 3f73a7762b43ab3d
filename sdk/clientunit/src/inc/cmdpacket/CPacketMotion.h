#pragma once

// The motion detection of one channel (named by its array entry): "Enable", "Senstive" (so
// spelled), "XScope", "YScope" (-1 each when not sent) and the grid "MotionScope", then the linkage
// and the schedule "MotionTime", decoded whether or not the attributes were. The grid is 32 rows
// of 32 cells; on the wire cell k is the character whose code is the cell's value plus the digit
// zero's, and cells the text does not reach read 0.

#include <cstddef>

#include "CPacketHandleException.h"
#include "CPacketTimeSchedule.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketMotion : public TCfgElement<CPacketMotion, MotionStruct> {
 public:
  static constexpr std::size_t kCellCount = sizeof(MotionStruct::MotionScope);

  int Serialize(SerializeObject::CSerializeXML& xml) override;

  void SetDefaults() {
    m_record.Enable = -1;
    m_record.Senstive = -1;
    m_record.XScope = -1;
    m_record.YScope = -1;
  }

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Enable", m_record.Enable)
        .Bind("Senstive", m_record.Senstive)
        .Bind("XScope", m_record.XScope)
        .Bind("YScope", m_record.YScope)
        .Bind("MotionScope", m_acScopeText);
  }

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketHandleException>(m_record.HandleException)
        .Element<CPacketTimeSchedule>("MotionTime", m_record.MotionTime);
  }

  // The grid's text of this call.
  char m_acScopeText[kCellCount + 1] = {};
};

}  // namespace CmdPacket
