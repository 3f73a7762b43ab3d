#include "CPacketGetDecoderStatus.h"

#include "CSerializeXML.h"

namespace NWRemoteCommand {

int CPacketGetDecoderStatus::Serialize(SerializeObject::CSerializeXML&) {
  // The element alone: the request carries no values.
  return 0;
}

}  // namespace NWRemoteCommand
