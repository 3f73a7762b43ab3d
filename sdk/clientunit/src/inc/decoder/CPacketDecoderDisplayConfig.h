#pragma once

// The layout of a decoder display: resolution, screen control, the channel of each of 64 windows
// and the enlarged window (none: -1).

#include <cstdint>

#include "IPacketBase.h"
#include "TSerializeXMLArray.h"

namespace NWRemoteCommand {

class CPacketDecoderDisplayConfig : public NWCommunicationEngine::IPacketBase {
 public:
  CPacketDecoderDisplayConfig();

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DecoderDisplayConfig";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwVGAResolution = 0;
  uint32_t m_dwScreenControlStatusValue = 0;
  SerializeObject::TSerializeXMLArray<uint32_t, 64> m_arrChannel;
  uint32_t m_dwEnlargeWindow = 0xFFFFFFFFu;
};

}  // namespace NWRemoteCommand
