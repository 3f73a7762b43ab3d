/*
 * Pairs a channel count with a fixed array of per-channel entries, and travels inside
 * CPacketGetDecoderStatusReply rather than as a command.
 */
#pragma once

// The states of all decoder channels: the channel count and 64 entries.

#include <cstdint>

#include "CPacketDecoderChannelStatusInfo.h"
#include "IPacketBase.h"
#include "TSerializeXMLArray.h"

namespace NWRemoteCommand {

class CPacketDecoderChannelStatus : public NWCommunicationEngine::IPacketBase {
 public:
  CPacketDecoderChannelStatus();

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DecoderChannelStatus";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // The count is stored apart from the array, whose extent stays 64; nothing in this class ties
  // the two together.
  uint32_t m_dwChannelNumber = 0;
  SerializeObject::TSerializeXMLArray<CPacketDecoderChannelStatusInfo, 64>
      m_arrDecoderChannelStatusInfo;
};

}  // namespace NWRemoteCommand
