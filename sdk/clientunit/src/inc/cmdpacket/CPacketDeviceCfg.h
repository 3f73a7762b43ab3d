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

// The settings that every form of the block starts with, up to the standards (the records of the
// forms share those members).
template <typename TRecord>
CCfgChildList& BindDeviceSettings(CCfgChildList& children, TRecord& record) {
  children.Element<CPacketDVRID>(record.DVRID);
  children.Element<CPacketGUI>(record.GUI);
  children.Element<CPacketTimeZone>(record.TimeZone);
  children.Element<CPacketDST>(record.DST);
  children.Element<CPacketAliasName>("DvrAlias", record.DvrAlias);
  children.Element<CPacketStandard>(record.Standard);
  return children;
}

class CPacketDeviceCfg : public TCfgElement<CPacketDeviceCfg, DeviceCfgStruct> {
 public:
  static constexpr const char* kElementName = "DeviceCfg";

  void BindChildren(CCfgChildList& children) {
    BindDeviceSettings(children, m_record)
        .Element<CPacketAliasName_1>("DvrAlias_1", m_record.DvrAlias_1);
  }
};

}  // namespace CmdPacket
