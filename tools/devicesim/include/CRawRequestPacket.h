#pragma once

// A request received as its whole body text, for services that keep their own reader of the
// body (the configuration store reads get and set requests as element trees). One class per
// command id: CRawRequestPacket<12, kSetCfgCaption>.

#include <cstdint>
#include <string>

#include "CSerializeXML.h"
#include "IPacketBase.h"

namespace DeviceSim {

template <uint32_t kID, const char* kCaption>
class CRawRequestPacket : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = kID;

  CRawRequestPacket() : IPacketBase(kCommandID) {}

  // Decoding keeps the whole received document as text (declaration included).
  int Serialize(SerializeObject::CSerializeXML& xml) override {
    if (!xml.IsDecoding()) return 1;
    TiXmlPrinter printer;
    xml.GetDocument().Accept(&printer);
    m_strBody = printer.CStr();
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = kCaption;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  std::string m_strBody;
};

}  // namespace DeviceSim
