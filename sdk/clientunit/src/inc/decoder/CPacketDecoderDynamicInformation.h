#pragma once

// Makes a decoder channel pull a stream at once: the source as media server, private-protocol
// device or local recording (command id 201).

#include <cstdint>

#include "CPacketLocalHistoryInformation.h"
#include "CPacketMediaServerInformation.h"
#include "CPacketQWPrivateServerInformation.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketDecoderDynamicInformation : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandDecoderDynamicInformation;

  CPacketDecoderDynamicInformation() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DecoderDynamicInformation";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  CPacketMediaServerInformation m_cMediaServerInformation;
  CPacketQWPrivateServerInformation m_cPrivateServerInformation;
  CPacketLocalHistoryInformation m_cLocalHistoryInformation;
};

}  // namespace NWRemoteCommand
