#pragma once

// The device function switches block "DeviceCustom" (main command 133/134, whole block only):
// one work mode per function and the codec resource distribution; valid when at least one child
// was found. "Maintenacce" so spelled on the wire.

#include "CPacketVdResMode.h"
#include "CPacketWorkMode.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDeviceCustom : public TCfgElement<CPacketDeviceCustom, DeviceCustomStruct> {
 public:
  static constexpr const char* kElementName = "DeviceCustom";

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketWorkMode>("User", m_record.User)
        .Element<CPacketWorkMode>("Alarm", m_record.Alarm)
        .Element<CPacketWorkMode>("Pic", m_record.Pic)
        .Element<CPacketWorkMode>("Email", m_record.Email)
        .Element<CPacketWorkMode>("Record", m_record.Record)
        .Element<CPacketWorkMode>("CMS", m_record.CMS)
        .Element<CPacketWorkMode>("AMS", m_record.AMS)
        .Element<CPacketWorkMode>("NTP", m_record.NTP)
        .Element<CPacketWorkMode>("Storage", m_record.Storage)
        .Element<CPacketWorkMode>("Maintenacce", m_record.Maintenacce)
        .Element<CPacketVdResMode>(m_record.VdResMode)
        .Element<CPacketWorkMode>("PTZ", m_record.PTZ)
        .Element<CPacketWorkMode>("Wizard", m_record.Wizard);
  }
};

}  // namespace CmdPacket
