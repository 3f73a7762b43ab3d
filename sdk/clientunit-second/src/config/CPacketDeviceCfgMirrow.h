#pragma once

// Mirrow's device settings "DeviceCfg": the first build's children, then "NTPSetting" (enable,
// time server, and the child "NTPInterval"). The video profile is kept in the record but not
// carried: the XML has no place for it.

#include "CPacketDeviceCfg.h"
#include "MirrowConfig.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketNTPIntv : public TCfgElement<CPacketNTPIntv, NTPIntervalStruct> {
 public:
  static constexpr const char* kElementName = "NTPInterval";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("NTPIntv", m_record.NTPIntv);
  }
};

// Valid when both values were read, or when its interval was found.
class CPacketNTP : public TCfgElement<CPacketNTP, NTPSettingStruct> {
 public:
  static constexpr const char* kElementName = "NTPSetting";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("EnableNTP", m_record.EnableNTP).Bind("TimeSvr", m_record.TimeSvr);
  }
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketNTPIntv>(m_record.NTPInterval);
  }
  bool IsDecodedValid(const CCfgAttributeList& attributes, const CCfgChildList& children) const {
    return attributes.IsComplete() || children.AllFound();
  }
};

class CPacketDeviceCfgMirrow : public TCfgElement<CPacketDeviceCfgMirrow, MirrowDeviceCfgStruct> {
 public:
  static constexpr const char* kElementName = "DeviceCfg";

  void BindChildren(CCfgChildList& children) {
    BindDeviceSettings(children, m_record)
        .Element<CPacketAliasName_1>("DvrAlias_1", m_record.DvrAlias_1)
        .Element<CPacketNTP>(m_record.NTPSetting);
  }
};

}  // namespace CmdPacket
