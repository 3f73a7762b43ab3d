#pragma once

// The state of one decoder channel; its element name is the caption of its array entry. The
// block is 32 bytes, of which the last 12 are not sent.

#include <cstdint>

#include "IPacketBase.h"

namespace NWRemoteCommand {

class CPacketDecoderChannelStatusInfo : public NWCommunicationEngine::IPacketBase {
 public:
  CPacketDecoderChannelStatusInfo() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwDecChStatus = 0;
  uint32_t m_dwStreamSourceTypeValue = 0;
  uint32_t m_dwStreamBitrate = 0;
  uint32_t m_dwVideoWidth = 0;
  uint32_t m_dwVideoHeight = 0;
};

}  // namespace NWRemoteCommand
