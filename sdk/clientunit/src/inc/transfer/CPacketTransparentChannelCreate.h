#pragma once

// The request that opens a transparent channel to a serial port of the device: the channel's
// major and minor type and four parameters the API has no source for (sent as 0).
// Element "TransparentChannelCreate", command id 61.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWTransparentChannel {

class CPacketTransparentChannelCreate : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandTransparentChannelCreate;

  CPacketTransparentChannelCreate() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "TransparentChannelCreate";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwMajorType = 0;
  uint32_t m_dwMinorType = 0;
  uint32_t m_dwParam1 = 0;
  uint32_t m_dwParam2 = 0;
  uint32_t m_dwParam3 = 0;
  uint32_t m_dwParam4 = 0;
};

}  // namespace NWTransparentChannel
