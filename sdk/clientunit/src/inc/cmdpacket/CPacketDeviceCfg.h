#pragma once

// The device settings block "DeviceCfg" (main command 125/126, whole block only): device number,
// menu, time zone, daylight saving time, the device name "DvrAlias", the standards and the name
// "DvrAlias_1"; valid when at least one child was found.

#include "CPacketAliasName.h"
#include "CPacketAliasName_1.h"
#include "CPacketDST.h"
#include "CPacketDVRID.h"
#include "CPacketGUI.h"
#include "CPacketStandard.h"
#include "CPacketTimeZone.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDeviceCfg : public TCfgElement<CPacketDeviceCfg, DeviceCfgStruct> {
 public:
  static constexpr const char* kElementName = "DeviceCfg";

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketDVRID>(m_record.DVRID)
        .Element<CPacketGUI>(m_record.GUI)
        .Element<CPacketTimeZone>(m_record.TimeZone)
        .Element<CPacketDST>(m_record.DST)
        .Element<CPacketAliasName>("DvrAlias", m_record.DvrAlias)
        .Element<CPacketStandard>(m_record.Standard)
        .Element<CPacketAliasName_1>("DvrAlias_1", m_record.DvrAlias_1);
  }
};

}  // namespace CmdPacket
