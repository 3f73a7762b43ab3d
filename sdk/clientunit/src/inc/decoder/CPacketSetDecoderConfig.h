/*
 * A request that combines one mode word with a fixed array of 16 plain counts; the array holds
 * bare integers, not nested packets.
 */
#pragma once

// Sets the decoding mode and the decoding channel counts (command id 219).

#include <cstdint>

#include "IPacketBase.h"
#include "TSerializeXMLArray.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketSetDecoderConfig : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandSetDecoderConfig;

  CPacketSetDecoderConfig();

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "SetDecoderConfig";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Starts with all bits set instead of 0, so a mode that was never filled in differs from an
  // explicit mode 0.
  uint32_t m_dwDecodeMode = 0xFFFFFFFFu;
  SerializeObject::TSerializeXMLArray<uint32_t, 16> m_arrDecChNum;
};

}  // namespace NWRemoteCommand
