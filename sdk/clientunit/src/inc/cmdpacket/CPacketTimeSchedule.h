#pragma once

// A week of five-minute slots (named by its container). The XML carries the 2,016 slots as one
// text "SetType", one character per slot (the digit zero's code plus the slot's value, row 0
// first), and "State". Decoding takes the slots from as much text as there is (the rest read 0)
// and sets the valid flag only when both attributes were read; encoding always writes all 2,016
// characters.

#include <cstddef>

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketTimeSchedule : public TCfgElement<CPacketTimeSchedule, TimeSchedule> {
 public:
  static constexpr std::size_t kSlotCount = sizeof(TimeSchedule::Schedule);

  int Serialize(SerializeObject::CSerializeXML& xml) override;
};

}  // namespace CmdPacket
