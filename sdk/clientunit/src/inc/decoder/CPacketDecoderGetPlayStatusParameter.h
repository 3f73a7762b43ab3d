/*
 * Pairs a channel count with a fixed array of play states, and is the payload that
 * CPacketGetDecoderChannelPlayStatusReply holds next to its verdict.
 */
#pragma once

// The play states of all decoder channels: the channel count and 64 entries.

#include <cstdint>

#include "CPacketDecoderPlayStatusParameter.h"
#include "IPacketBase.h"
#include "TSerializeXMLArray.h"

namespace NWRemoteCommand {

class CPacketDecoderGetPlayStatusParameter : public NWCommunicationEngine::IPacketBase {
 public:
  CPacketDecoderGetPlayStatusParameter();

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DecoderGetPlayStatusParameter";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Starts at 0 while the array has its 64 places from the start, so array size says nothing about
  // the channel count.
  uint32_t m_dwChannelNumber = 0;
  SerializeObject::TSerializeXMLArray<CPacketDecoderPlayStatusParameter, 64>
      m_arrDecoderPlayStatusParameter;
};

}  // namespace NWRemoteCommand
