#pragma once

// The answer to a playback's link id (element "HisStreamSetLinkIDReply", command id 178).

#include <cstdint>

#include "CPacketNullProcess.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketHisStreamSetLinkIDReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHisStreamSetLinkIDReply;

  CPacketHisStreamSetLinkIDReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("Result", m_dwResult);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HisStreamSetLinkIDReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwResult = 0xFFFFFFFFu;  // an answer without a result is no success
};

using CPacketHisStreamSetLinkIDReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace StreamPacket
