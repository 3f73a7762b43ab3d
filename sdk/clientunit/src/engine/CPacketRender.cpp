#include "CPacketRender.h"

#include <cstdio>

#include "CXmlNumberText.h"
#include "SdkLog.h"

namespace NWCommunicationEngine {

int CPacketRender::Encoder(SerializeObject::CSerializeXML& xml, uint32_t& dwLength,
                           IPacketBase* pPacket) {
  uint32_t dwCommandID = 0;
  if (pPacket == nullptr || pPacket->GetTypeID(dwCommandID) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  char acID[SerializeObject::CSerializeXML::kIdTextSize];
  std::snprintf(acID, sizeof(acID), "%d", static_cast<int>(dwCommandID));
  if (xml.SetAttributeValue(acID) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  // A packet without an element name leaves the envelope alone in the body. The packet's own
  // result does not stop the message: its members are written as far as they go.
  if (xml.EncoderBegin(*pPacket) == 0) {
    pPacket->SerializeEntry(xml);
    xml.EncoderEnd();
  }
  if (xml.Flush() != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  dwLength = xml.GetUsedLength();
  return 0;
}

int CPacketRender::Decoder(SerializeObject::CSerializeXML& xml, IPacketBase*& pPacket) {
  pPacket = nullptr;
  char acID[SerializeObject::CSerializeXML::kIdTextSize];
  if (xml.GetAttributeValue(acID) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  // Leading digits; text that is no number gives 0, which is not registered.
  uint32_t dwCommandID = static_cast<uint32_t>(SerializeObject::CXmlNumberText::ParseInt32(acID));
  IPacketBase* pCreated = nullptr;
  if (m_pFactory == nullptr || m_pFactory->Create(dwCommandID, pCreated) != 0 ||
      pCreated == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (xml.DecoderBegin(*pCreated) == 0) {
    pCreated->SerializeEntry(xml);
    xml.DecoderEnd();
  }
  pPacket = pCreated;
  return 0;
}

}  // namespace NWCommunicationEngine
