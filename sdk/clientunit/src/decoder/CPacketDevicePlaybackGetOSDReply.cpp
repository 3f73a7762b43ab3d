/*
 * Serializes the reply to a playback OSD query, a result and a time.
 */
#include "CPacketDevicePlaybackGetOSDReply.h"

#include "CSerializeXML.h"

namespace NWDeviceUIControl {

CPacketDevicePlaybackGetOSDReply::CPacketDevicePlaybackGetOSDReply() : IPacketBase(kCommandID) {
  m_cTime.SetCaption("DevicePlaybackGetOSDReply");
}

int CPacketDevicePlaybackGetOSDReply::Serialize(SerializeObject::CSerializeXML& xml) {
  // The attribute is named Result here, although other replies use CmdReply for the member of this
  // name.
  xml.Attribute("Result", m_dwCmdReply);
  xml& m_cTime;
  return 0;
}

}  // namespace NWDeviceUIControl
