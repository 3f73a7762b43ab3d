#pragma once

// A play control for one decoder channel: the control value and six parameters.

#include <cstdint>

#include "IPacketBase.h"
#include "TSerializeXMLArray.h"

namespace NWRemoteCommand {

class CPacketDecoderSetPlayStatusParameter : public NWCommunicationEngine::IPacketBase {
 public:
  CPacketDecoderSetPlayStatusParameter();

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DecoderSetPlayStatusParameter";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwPlayControlStatus = 0;
  SerializeObject::TSerializeXMLArray<uint32_t, 6> m_arrParameter;
};

}  // namespace NWRemoteCommand
