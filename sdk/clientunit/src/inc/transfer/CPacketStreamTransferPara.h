#pragma once

// What a stream transfer will carry (element "StreamTransferPara"): transfer mode, stream source,
// video and voice codec, resolution, and the on-screen text as a child element.

#include <cstdint>

#include "CPacketOSDInformation.h"
#include "ISerializeXMLObject.h"

namespace StreamPacket {

class CPacketStreamTransferPara : public SerializeObject::ISerializeXMLObject {
 public:
  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "StreamTransferPara";
    return 0;
  }

  int32_t m_nTransferMode = 0;
  int32_t m_nStreamSourceValue = 0;
  int32_t m_nVideoCodecValue = 0;
  int32_t m_nVoiceCodecValue = 0;
  int32_t m_nResolutionValue = 0;
  CPacketOSDInformation m_cOSDInformation;
};

}  // namespace StreamPacket
