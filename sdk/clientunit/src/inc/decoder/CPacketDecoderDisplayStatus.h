/*
 * Pairs a window number with a control value in a block that has no command id of its own.
 */
#pragma once

// A display control for one window.

#include <cstdint>

#include "IPacketBase.h"

namespace NWRemoteCommand {

class CPacketDecoderDisplayStatus : public NWCommunicationEngine::IPacketBase {
 public:
  CPacketDecoderDisplayStatus() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DecoderDisplayStatus";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Window 0 is the default, so a block left unset cannot be told from one meant for window 0.
  uint32_t m_dwWindow = 0;
  uint32_t m_dwDisplayControlStatusValue = 0;
};

}  // namespace NWRemoteCommand
