#include "CPacketPanelGetStatusRequest.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

// The request has no attributes: the element alone asks.
int CPacketPanelGetStatusRequest::Serialize(SerializeObject::CSerializeXML&) {
  return 0;
}

}  // namespace NWRemoteCommand
