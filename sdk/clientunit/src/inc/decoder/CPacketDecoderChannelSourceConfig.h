#pragma once

// One source of a decoder channel's tour; its element name is the caption of its array entry.

#include <cstdint>

#include "CPacketMediaServerInformation.h"
#include "CPacketQWPrivateServerInformation.h"
#include "IPacketBase.h"

namespace NWRemoteCommand {

class CPacketDecoderChannelSourceConfig : public NWCommunicationEngine::IPacketBase {
 public:
  CPacketDecoderChannelSourceConfig() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  CPacketMediaServerInformation m_cMediaServerInformation;
  CPacketQWPrivateServerInformation m_cPrivateServerInformation;
};

}  // namespace NWRemoteCommand
