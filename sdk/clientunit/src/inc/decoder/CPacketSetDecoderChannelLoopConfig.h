/*
 * A request that carries one channel's tour settings beside a fixed table of source packets, all
 * held inside the object, so one copy of the packet takes the whole tour along.
 */
#pragma once

// Sets the source tour of a decoder channel: switch, pause and 16 sources (command id 211).

#include <cstdint>

#include "CPacketDecoderChannelSourceConfig.h"
#include "IPacketBase.h"
#include "TSerializeXMLArray.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketSetDecoderChannelLoopConfig : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandSetDecoderChannelLoopConfig;

  CPacketSetDecoderChannelLoopConfig();

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "SetDecoderChannelLoopConfig";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  uint32_t m_dwEnable = 0;
  uint32_t m_dwPoolTime = 0;
  // The capacity of 16 is part of the type, so another size makes a different, incompatible array
  // type.
  SerializeObject::TSerializeXMLArray<CPacketDecoderChannelSourceConfig, 16> m_arrSource;
};

}  // namespace NWRemoteCommand
