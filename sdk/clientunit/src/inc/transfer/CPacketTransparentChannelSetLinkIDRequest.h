/*
 * Carries a media session and a link id as one command packet: the constructor hands the command
 * id to the base, the caller fills the two public fields, and Serialize exchanges the packet with
 * an XML object.
 */
#pragma once

// Gives a transparent channel's media session another link id.
// Element "TransparentChannelSetLinkIDRequest", command id 183.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWTransparentChannel {

class CPacketTransparentChannelSetLinkIDRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID =
      NWCommunicationEngine::eCommandTransparentChannelSetLinkIDRequest;

  CPacketTransparentChannelSetLinkIDRequest() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "TransparentChannelSetLinkIDRequest";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwMediaSession = 0;
  // Starts at 0 like the session above, so a fresh packet names neither until its sender sets
  // both.
  uint32_t m_dwLinkID = 0;
};

}  // namespace NWTransparentChannel
