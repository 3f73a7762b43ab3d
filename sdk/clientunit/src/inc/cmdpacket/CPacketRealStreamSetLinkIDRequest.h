/*
 * Pairs a media session with the link id it is to get. Both values are set before serializing, the
 * session coming from CPacketRealStreamCreateReply; CPacketRealStreamSetLinkIDReply brings the
 * verdict.
 */
#pragma once

// Gives a live stream a link id (element "RealStreamSetLinkIDRequest", command id 144; attributes "MediaSession", "LinkID").

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRealStream {

class CPacketRealStreamSetLinkIDRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRealStreamSetLinkIDRequest;

  CPacketRealStreamSetLinkIDRequest() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RealStreamSetLinkIDRequest";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwMediaSession = 0;
  // Signed, whereas CPacketQueryLinkIDReply holds its ids as uint32_t: an id above 2147483647 does
  // not fit here.
  int32_t m_iLinkID = 0;
};

using CPacketRealStreamSetLinkIDRequestProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRealStream
