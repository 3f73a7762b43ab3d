#pragma once

// Starts (1), pauses (2) or sets the speed (3) of a playback (element "HistoryStreamCtl", command
// id 130); Speed carries the value of operation 3 and 0 otherwise.

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketHistoryStreamCtl : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryStreamCtl;

  CPacketHistoryStreamCtl() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("Operation", m_dwOperation);
    xml.Attribute("MediaFlag", m_dwMediaFlag);
    xml.Attribute("Speed", m_dwSpeed);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryStreamCtl";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwOperation = 0;
  uint32_t m_dwMediaFlag = 0;
  uint32_t m_dwSpeed = 0;
};

}  // namespace StreamPacket
