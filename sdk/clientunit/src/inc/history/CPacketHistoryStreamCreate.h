#pragma once

// Opens a playback on the device (element "HistoryStreamCreate", command id 124): the selection
// of one record type; the answer names the media session (MediaFlag) that carries the frames.

#include <cstdint>

#include "CHistoryStreamPara.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketHistoryStreamCreate : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryStreamCreate;

  CPacketHistoryStreamCreate() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("Version", m_dwVersion);
    xml & m_cPara;
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryStreamCreate";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwVersion = 0xFFFFFFFFu;
  CHistoryStreamPara m_cPara;

 protected:
  explicit CPacketHistoryStreamCreate(uint32_t dwCommandID) : IPacketBase(dwCommandID) {}
};

}  // namespace StreamPacket
