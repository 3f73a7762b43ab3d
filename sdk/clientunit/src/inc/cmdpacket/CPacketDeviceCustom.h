#pragma once

// The device function switches block "DeviceCustom" (main command 133/134, whole block only):
// one work mode per function and the codec resource distribution; valid when at least one child
// was found. "Maintenacce" so spelled on the wire.

#include "CPacketVdResMode.h"
#include "CPacketWorkMode.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

// The ten function work modes and the codec resource distribution, the children that every form
// of the block starts with (the records of the forms share those members).
template <typename TRecord>
CCfgChildList& BindDeviceFunctionModes(CCfgChildList& children, TRecord& record) {
  children.Element<CPacketWorkMode>("User", record.User);
  children.Element<CPacketWorkMode>("Alarm", record.Alarm);
  children.Element<CPacketWorkMode>("Pic", record.Pic);
  children.Element<CPacketWorkMode>("Email", record.Email);
  children.Element<CPacketWorkMode>("Record", record.Record);
  children.Element<CPacketWorkMode>("CMS", record.CMS);
  children.Element<CPacketWorkMode>("AMS", record.AMS);
  children.Element<CPacketWorkMode>("NTP", record.NTP);
  children.Element<CPacketWorkMode>("Storage", record.Storage);
  children.Element<CPacketWorkMode>("Maintenacce", record.Maintenacce);
  children.Element<CPacketVdResMode>(record.VdResMode);
  return children;
}

class CPacketDeviceCustom : public TCfgElement<CPacketDeviceCustom, DeviceCustomStruct> {
 public:
  static constexpr const char* kElementName = "DeviceCustom";

  void BindChildren(CCfgChildList& children) {
    BindDeviceFunctionModes(children, m_record)
        .Element<CPacketWorkMode>("PTZ", m_record.PTZ)
        .Element<CPacketWorkMode>("Wizard", m_record.Wizard);
  }
};

}  // namespace CmdPacket
