/*
 * Turns binary packets into bytes and back: Encoder runs a packet's own serialization, and Decoder
 * first has the factory create an object for the id.
 */
#include "CBinaryPacketRender.h"

#include "SdkLog.h"

namespace NWCommunicationEngine {

int CBinaryPacketRender::Encoder(SerializeObject::CSerializeBinary& binary, uint32_t& dwLength,
                                 IBinaryPacketBase* pPacket) {
  if (pPacket == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  pPacket->SerializeEntry(binary);
  // This is the stream position, so anything placed before the packet counts too.
  dwLength = binary.GetPosition();
  return 0;
}

int CBinaryPacketRender::Decoder(SerializeObject::CSerializeBinary& binary, uint32_t dwID,
                                 IBinaryPacketBase*& pPacket) {
  // Cleared first, so the caller sees null on each failing path.
  pPacket = nullptr;
  IBinaryPacketBase* pCreated = nullptr;
  if (m_pFactory == nullptr || m_pFactory->Create(dwID, pCreated) != 0 || pCreated == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  pCreated->SerializeEntry(binary);
  pPacket = pCreated;
  return 0;
}

}  // namespace NWCommunicationEngine
