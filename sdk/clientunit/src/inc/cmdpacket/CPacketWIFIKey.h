#pragma once

// One wireless key ("Key1" to "Key4", "Key": named by the container); never logged.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketWIFIKey : public TCfgElement<CPacketWIFIKey, WIFIKeyStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("Key", m_record.Key); }
};

}  // namespace CmdPacket
