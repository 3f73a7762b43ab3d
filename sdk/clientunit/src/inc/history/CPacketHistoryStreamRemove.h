/*
 * Pairs a channel with the media session that is to lose it, the counterpart of the insert request
 * with the same two fields.
 */
#pragma once

// Takes a channel out of a playback's media session (element "HistoryStreamRemove", command id
// 134).

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketHistoryStreamRemove : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryStreamRemove;

  CPacketHistoryStreamRemove() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    // Channel comes before MediaFlag here, the reverse of the insert request, so the two bodies
    // are not interchangeable line by line.
    xml.Attribute("Channel", m_dwChannel);
    xml.Attribute("MediaFlag", m_dwMediaFlag);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    // A string literal lasts as long as the program, so the caller must not free the pointer.
    pszCaption = "HistoryStreamRemove";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  uint32_t m_dwMediaFlag = 0;
};

}  // namespace StreamPacket
