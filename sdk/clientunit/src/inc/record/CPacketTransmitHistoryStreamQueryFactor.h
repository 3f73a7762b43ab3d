#pragma once

// The search of a transmit query (element "TransmitHistoryStreamQueryFactor"): the login of the
// device to search, its protocol type and what to look for.

#include <cstdint>

#include "CPacketHistoryStreamMultiTypeQueryFactor.h"
#include "CPacketUserLoginPara.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"

namespace NWTransmitHistoryStreamQuery {

class CPacketTransmitHistoryStreamQueryFactor : public NWCommunicationEngine::IPacketBase {
 public:
  // Embedded: it never travels as a message of its own.
  CPacketTransmitHistoryStreamQueryFactor() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml & m_cUserLoginPara;
    xml.Attribute("DevProtocolType", m_dwDevProtocolType);
    xml & m_cQueryFactor;
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "TransmitHistoryStreamQueryFactor";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  NWRemoteCommand::CPacketUserLoginPara m_cUserLoginPara;
  uint32_t m_dwDevProtocolType = 0;
  CPacketHistoryStreamMultiTypeQueryFactor m_cQueryFactor;
};

}  // namespace NWTransmitHistoryStreamQuery
