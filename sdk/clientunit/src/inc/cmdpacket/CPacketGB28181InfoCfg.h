#pragma once

// The GB28181 platform information block "GB28181InfoCfg" (main command 203/204, whole block
// only). Its attributes and children interleave: "ServerPassword", the identifiers "DeviceID" and
// "ServerID", the arrays "ChannelID" (16), "AlarminID" (16) and "AlarmoutID" (8), then "Owner",
// "CivilCode", "Address" and "Block". Decoding reads them in this order up to the first one the
// reply lacks (an array's missing entry does not count) and sets the valid flag only when all ten
// were read. The server password is never logged; the trace lines carry no value.

#include "CPacketGB28181IDInfo.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketGB28181InfoCfg : public TCfgElement<CPacketGB28181InfoCfg, GB28181InfoCfgStruct> {
 public:
  static constexpr const char* kElementName = "GB28181InfoCfg";
  // The number the trace lines name this block by.
  static constexpr int kTrackNumber = 203;

  int Serialize(SerializeObject::CSerializeXML& xml) override;

  // The identifiers' defaults (each valid, empty), for the element's reset.
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketGB28181IDInfo>("DeviceID", m_record.cDeviceID)
        .Element<CPacketGB28181IDInfo>("ServerID", m_record.cServerID)
        .Array<CPacketGB28181IDInfo>("ChannelID", m_record.cChannelID)
        .Array<CPacketGB28181IDInfo>("AlarminID", m_record.cAlarminID)
        .Array<CPacketGB28181IDInfo>("AlarmoutID", m_record.cAlarmoutID);
  }

  // Marks every one of the 42 identifiers valid: a get reports them so, and a set always sends
  // them, whatever the record's entries say.
  void MarkIdentifiersValid();
};

}  // namespace CmdPacket
