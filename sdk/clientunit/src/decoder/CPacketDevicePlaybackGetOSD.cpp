/*
 * Serializes a playback OSD query: the channel and a reserve value, both as attributes.
 */
#include "CPacketDevicePlaybackGetOSD.h"

#include "CSerializeXML.h"

namespace NWDeviceUIControl {

int CPacketDevicePlaybackGetOSD::Serialize(SerializeObject::CSerializeXML& xml) {
  xml.Attribute("Channel", m_dwChannel);
  xml.Attribute("Reserve", m_dwReserve);
  return 0;
}

}  // namespace NWDeviceUIControl
