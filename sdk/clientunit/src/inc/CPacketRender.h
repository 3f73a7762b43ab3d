#pragma once

// Turns an XML packet into a command body and a received body back into a packet object.
//
// Encoder: the caller has initialised the serialiser in encode mode over its send buffer (the
// part behind the 36-byte header); the body is <Command ID="id"> holding the packet's element,
// printed with one zero byte, whose count (text length plus one) comes back in dwLength.
// Decoder: the caller has initialised the serialiser in decode mode over the received body; the
// packet named by the body's ID is made through the factory table, reads itself and is handed to
// the caller, who deletes it. A missing packet element leaves the constructor's values.

#include <cstdint>

#include "CPacketFactoryAssemble.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"

namespace NWCommunicationEngine {

class CPacketRender {
 public:
  CPacketRender() = default;
  virtual ~CPacketRender() { m_pFactory = nullptr; }
  CPacketRender(const CPacketRender&) = delete;
  CPacketRender& operator=(const CPacketRender&) = delete;

  // 0, or 1 (logged) when the packet has no id, the envelope cannot be made or the text does not
  // fit the buffer.
  virtual int Encoder(SerializeObject::CSerializeXML& xml, uint32_t& dwLength,
                      IPacketBase* pPacket);
  // 0 with a new packet, or 1 (logged, no packet) when the body has no Command ID, the id is not
  // registered or the packet cannot be made.
  virtual int Decoder(SerializeObject::CSerializeXML& xml, IPacketBase*& pPacket);
  virtual int SetFactory(CPacketFactoryAssemble* pFactory) {
    m_pFactory = pFactory;
    return 0;
  }
  CPacketRender* GetObject() { return this; }

 private:
  CPacketFactoryAssemble* m_pFactory = nullptr;
};

}  // namespace NWCommunicationEngine
