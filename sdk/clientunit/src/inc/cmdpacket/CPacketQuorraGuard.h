#pragma once

// The Quorra guard block "QuorraGuard" (main command 402/403, whole block only): the device's
// status "Device" and the lists "Channel" (16), "Alarmin" (16) and "Alarmout" (8), read in this
// order up to the first one the reply lacks (an array's missing entry does not count); valid only
// when all four were found.

#include "CPacketQuorraGuardStatu.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketQuorraGuard : public TCfgElement<CPacketQuorraGuard, QuorraGuardStruct> {
 public:
  static constexpr const char* kElementName = "QuorraGuard";

  // AllFound() is true while encoding, so a set writes every child.
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketQuorraGuardStatu>("Device", m_record.Device);
    if (children.AllFound()) children.Array<CPacketQuorraGuardStatu>("Channel", m_record.Channel);
    if (children.AllFound()) children.Array<CPacketQuorraGuardStatu>("Alarmin", m_record.Alarmin);
    if (children.AllFound()) {
      children.Array<CPacketQuorraGuardStatu>("Alarmout", m_record.Alarmout);
    }
  }
  bool IsDecodedValid(const CCfgAttributeList&, const CCfgChildList& children) const {
    return children.AllFound();
  }
};

}  // namespace CmdPacket
