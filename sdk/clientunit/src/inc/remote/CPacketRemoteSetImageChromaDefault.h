#pragma once

// Puts a channel's colour settings of a time section back to the device's defaults.
// Element "SetImageChromaDefault", command id 191.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketRemoteSetImageChromaDefault : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandSetImageChromaDefault;

  CPacketRemoteSetImageChromaDefault() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "SetImageChromaDefault";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 8;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  uint32_t m_dwTimeSection = 0;
};

}  // namespace NWRemoteCommand
