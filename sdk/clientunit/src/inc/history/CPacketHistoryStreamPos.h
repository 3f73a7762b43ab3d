#pragma once

// Moves a playback to a time (element "HistoryStreamPos", command id 128; Operation is always 2).
// Frames sent after the move carry the new StreamFlag, so that the client can drop those of
// the old position.

#include <cstdint>

#include "CSerializeXML.h"
#include "CTimeInfo.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketHistoryStreamPos : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryStreamPos;

  CPacketHistoryStreamPos() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("Operation", m_dwOperation);
    xml & m_cPosTime;
    xml.Attribute("MediaFlag", m_dwMediaFlag);
    xml.Attribute("StreamFlag", m_dwStreamFlag);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryStreamPos";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwOperation = 2;
  CTimeInfo m_cPosTime{"PosTime"};
  uint32_t m_dwMediaFlag = 0;
  uint32_t m_dwStreamFlag = 0;
};

}  // namespace StreamPacket
