#pragma once

// The answer to both playback creates (element "HistoryStreamCreateReply", command id 125): the
// verdict (2 to 8 name the device's reasons) and the media session identifier.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketHistoryStreamCreateReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryStreamCreateReply;

  CPacketHistoryStreamCreateReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("CmdReply", m_dwCmdReply);
    xml.Attribute("Version", m_dwVersion);
    xml.Attribute("MediaFlag", m_dwMediaFlag);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryStreamCreateReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFFu;  // an answer without a verdict is no success
  uint32_t m_dwVersion = 0xFFFFFFFFu;
  uint32_t m_dwMediaFlag = 0;
};

using CPacketHistoryStreamCreateReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace StreamPacket
