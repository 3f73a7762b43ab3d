#pragma once

// The binary twin of CPacketRender, for binary command packets (device probe, the classic
// stack): the packet id comes from the caller (it travels in a binary header).

#include <cstdint>

#include "CBinaryPacketFactoryAssemble.h"
#include "CSerializeBinary.h"
#include "IBinaryPacketBase.h"

namespace NWCommunicationEngine {

class CBinaryPacketRender {
 public:
  CBinaryPacketRender() = default;
  virtual ~CBinaryPacketRender() { m_pFactory = nullptr; }
  CBinaryPacketRender(const CBinaryPacketRender&) = delete;
  CBinaryPacketRender& operator=(const CBinaryPacketRender&) = delete;

  // Lets the packet write itself and reports the serialiser's position; 0 (1 for a null packet).
  virtual int Encoder(SerializeObject::CSerializeBinary& binary, uint32_t& dwLength,
                      IBinaryPacketBase* pPacket);
  // A new packet for dwID read from the serialiser; 1 (logged, no packet) when the id is not
  // registered or the factory yields nothing.
  virtual int Decoder(SerializeObject::CSerializeBinary& binary, uint32_t dwID,
                      IBinaryPacketBase*& pPacket);
  virtual int SetFactory(CBinaryPacketFactoryAssemble* pFactory) {
    m_pFactory = pFactory;
    return 0;
  }
  CBinaryPacketRender* GetObject() { return this; }

 private:
  CBinaryPacketFactoryAssemble* m_pFactory = nullptr;
};

}  // namespace NWCommunicationEngine
