#pragma once

// The answer to a link id query (element "QueryLinkIDReply", command id 176): "Result" (0
// success), "Number" (how many ids follow) and the ids as the array "LinkID" (attributes
// LinkID_0 to LinkID_255 of the element "LinkID").

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "TSerializeXMLArray.h"
#include "eCommandID.h"

namespace CmdPacket {

class CPacketQueryLinkIDReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandQueryLinkIDReply;
  static constexpr int kMaxLinkIDs = 256;

  CPacketQueryLinkIDReply() : IPacketBase(kCommandID) { m_arrLinkID.SetCaption("LinkID"); }

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "QueryLinkIDReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwResult = 0xFFFFFFFF;
  uint32_t m_dwNumber = 0;
  SerializeObject::TSerializeXMLArray<uint32_t, kMaxLinkIDs> m_arrLinkID;
};

using CPacketQueryLinkIDReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace CmdPacket
