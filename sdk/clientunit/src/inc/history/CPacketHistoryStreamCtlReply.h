/*
 * Holds the device's verdict on a start, pause or speed change, together with an operation number
 * and a version, as attributes of one XML element.
 */
#pragma once

// The answer to a playback control (element "HistoryStreamCtlReply", command id 131).

#include <cstdint>

#include "CPacketNullProcess.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketHistoryStreamCtlReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryStreamCtlReply;

  CPacketHistoryStreamCtlReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    // No MediaFlag is among the attributes, so the answer alone does not tell which playback it
    // concerns; the caller has to know that from the request it belongs to.
    xml.Attribute("Operation", m_dwOperation);
    xml.Attribute("CmdReply", m_dwCmdReply);
    xml.Attribute("Version", m_dwVersion);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryStreamCtlReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Starts at 0, which is none of the control operations 1 to 3.
  uint32_t m_dwOperation = 0;
  uint32_t m_dwCmdReply = 0xFFFFFFFFu;  // an answer without a verdict is no success
  uint32_t m_dwVersion = 0xFFFFFFFFu;
};

using CPacketHistoryStreamCtlReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace StreamPacket
