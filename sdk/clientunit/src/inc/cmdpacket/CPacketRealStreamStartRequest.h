/*
 * Names, by its media session, the stream whose delivery is to begin. It follows a successful
 * create, since CPacketRealStreamCreateReply supplies the session, and CPacketRealStreamStartReply
 * answers it.
 */
#pragma once

// Starts the delivery of a created live stream (element "RealStreamStartRequest", command id 138; attributes "MediaSession").

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRealStream {

class CPacketRealStreamStartRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRealStreamStartRequest;

  CPacketRealStreamStartRequest() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RealStreamStartRequest";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // The initial 0 is also what CPacketRealStreamCreateReply starts with, so check that reply's
  // result before copying its session here.
  uint32_t m_dwMediaSession = 0;
};

using CPacketRealStreamStartRequestProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRealStream
