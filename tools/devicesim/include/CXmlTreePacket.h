#pragma once

// A packet that is an element tree as it stands (UTF-8 texts), for answers that the device keeps
// as trees (the configuration blocks): its element, attributes and child elements are written as
// they are, texts converted to the wire's code page like every other packet's.

#include <cstdint>
#include <memory>
#include <string>

#include "IPacketBase.h"
#include "tinyxml.h"

namespace DeviceSim {

class CXmlTreePacket : public NWCommunicationEngine::IPacketBase {
 public:
  // Takes a copy of the element.
  CXmlTreePacket(uint32_t dwCommandID, const TiXmlElement& element);
  CXmlTreePacket(const CXmlTreePacket& other);
  CXmlTreePacket& operator=(const CXmlTreePacket& other);
  ~CXmlTreePacket() override;

  // The packet of a whole body ("<Command ID=..."> and one element, in the body's declared code
  // page); null when the body holds no such element.
  static std::unique_ptr<CXmlTreePacket> FromBody(const std::string& strBody);

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override;
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
  const TiXmlElement& Element() const { return *m_pElement; }

 private:
  std::unique_ptr<TiXmlElement> m_pElement;
};

}  // namespace DeviceSim
