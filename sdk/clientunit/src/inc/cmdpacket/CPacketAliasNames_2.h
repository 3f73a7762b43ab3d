#pragma once

// The name records of one channel (named by its array entry): the element "Reserve" with three
// words, then the array "ChannelInfo" of 4 name records, decoded whether or not "Reserve" was;
// valid when "Reserve" was found. The three words are not carried in the record: a get drops them
// and a set sends this call's own (0).

#include <cstdint>

#include "CPacketChannelInfo.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketAliasNames_2 : public TCfgElement<CPacketAliasNames_2, AliasNames2Struct> {
 public:
  void BindChildren(CCfgChildList& children) {
    children.Numbers("Reserve", m_adwWireReserve);
    m_bReserveFound = children.AllFound();
    children.Array<CPacketChannelInfo>("ChannelInfo", m_record.ChannelInfo);
  }

  bool IsDecodedValid(const CCfgAttributeList&, const CCfgChildList&) const {
    return m_bReserveFound;
  }

  uint32_t m_adwWireReserve[3] = {0, 0, 0};
  // Whether this decode found "Reserve".
  bool m_bReserveFound = false;
};

}  // namespace CmdPacket
