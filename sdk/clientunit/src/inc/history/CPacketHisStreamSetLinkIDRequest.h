/*
 * Carries a playback's media session and the link id to give it as two attributes of one XML
 * element.
 */
#pragma once

// Sets the link id of a playback (element "HisStreamSetLinkIDRequest", command id 177):
// MediaSession is the playback's MediaFlag.

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketHisStreamSetLinkIDRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHisStreamSetLinkIDRequest;

  CPacketHisStreamSetLinkIDRequest() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    // The attribute is spelled MediaSession here, while the destroy, insert and remove requests
    // write MediaFlag; the string is part of the message, so renaming the field must leave it as
    // it is.
    xml.Attribute("MediaSession", m_dwMediaSession);
    xml.Attribute("LinkID", m_dwLinkID);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HisStreamSetLinkIDRequest";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwMediaSession = 0;
  uint32_t m_dwLinkID = 0;
};

}  // namespace StreamPacket
