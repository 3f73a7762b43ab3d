/*
 * Carries the media session of the stream to end. The caller fills in the session that
 * CPacketRealStreamCreateReply returned before the packet is serialized, and the device's verdict
 * comes back in CPacketRealStreamDestroyReply.
 */
#pragma once

// Ends a live stream on the device (element "RealStreamDestroyRequest", command id 142; attributes "MediaSession").

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRealStream {

class CPacketRealStreamDestroyRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRealStreamDestroyRequest;

  CPacketRealStreamDestroyRequest() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  // The caption is a string literal, so the caller gets a pointer that stays valid and must not
  // free it.
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RealStreamDestroyRequest";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwMediaSession = 0;
};

using CPacketRealStreamDestroyRequestProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRealStream
