#pragma once

// The GB28181 recorder block "GB28181DVR" (main command 308/309): the registration, the
// recorder's own catalog entry and the lists "Channel" (16), "Alarmin" (16) and "Alarmout" (8),
// read in this order up to the first one the reply lacks (an array's missing entry does not
// count); valid only when all five were found.

#include "CPacketGB28181DVRCatalog.h"
#include "CPacketGB28181DVRRegister.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketGB28181DVR : public TCfgElement<CPacketGB28181DVR, GB28181DVRStruct> {
 public:
  static constexpr const char* kElementName = "GB28181DVR";

  // AllFound() is true while encoding, so a set writes every child.
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketGB28181DVRRegister>("GB28181DVRRegister", m_record.GB28181DVRRegister);
    if (children.AllFound()) {
      children.Element<CPacketGB28181DVRCatalog>("GB28181DVRCatalog", m_record.GB28181DVRCatalog);
    }
    if (children.AllFound()) children.Array<CPacketGB28181DVRCatalog>("Channel", m_record.Channel);
    if (children.AllFound()) children.Array<CPacketGB28181DVRCatalog>("Alarmin", m_record.Alarmin);
    if (children.AllFound()) {
      children.Array<CPacketGB28181DVRCatalog>("Alarmout", m_record.Alarmout);
    }
  }
  bool IsDecodedValid(const CCfgAttributeList&, const CCfgChildList& children) const {
    return children.AllFound();
  }
};

}  // namespace CmdPacket
