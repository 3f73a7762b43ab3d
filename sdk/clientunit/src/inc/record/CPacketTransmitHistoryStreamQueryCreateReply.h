/*
 * Brings back the device's verdict and the index that CPacketTransmitHistoryStreamQueryNext and
 * CPacketTransmitHistoryStreamQueryRelease must carry from then on.
 */
#pragma once

// The answer to a transmit query create (element "TransmitHistoryStreamQueryCreateReply", command
// id 252).

#include <cstdint>

#include "CPacketNullProcess.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWTransmitHistoryStreamQuery {

class CPacketTransmitHistoryStreamQueryCreateReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandTransmitHistoryStreamQueryCreateReply;

  CPacketTransmitHistoryStreamQueryCreateReply() : IPacketBase(kCommandID) {}

  // A fresh packet holds CmdReply 0xFFFFFFFF and QueryIndex 0, so test the verdict before using
  // the index.
  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("CmdReply", m_dwCmdReply);
    xml.Attribute("QueryIndex", m_dwQueryIndex);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "TransmitHistoryStreamQueryCreateReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwCmdReply = 0xFFFFFFFFu;  // an answer without a verdict is no success
  // Its default of 0 looks like any other index and cannot signal failure; that is left to
  // m_dwCmdReply, whose default is no success.
  uint32_t m_dwQueryIndex = 0;
};

using CPacketTransmitHistoryStreamQueryCreateReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWTransmitHistoryStreamQuery
