#pragma once

// The on-screen text of a stream transfer (element "OSDInformation"): whether it is shown and the
// text itself (at most 75 characters).

#include <cstdint>

#include "ISerializeXMLObject.h"

namespace StreamPacket {

class CPacketOSDInformation : public SerializeObject::ISerializeXMLObject {
 public:
  static constexpr uint32_t kTextSize = 76;

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "OSDInformation";
    return 0;
  }

  int32_t m_nEnable = 0;
  char m_acOSDText[kTextSize] = {};
};

}  // namespace StreamPacket
