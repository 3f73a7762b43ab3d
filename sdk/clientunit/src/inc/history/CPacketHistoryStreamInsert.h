/*
 * Pairs a playback's media session with the channel to add to it, as two attributes of one XML
 * element.
 */
#pragma once

// Adds a channel to a playback's media session (element "HistoryStreamInsert", command id 132).

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketHistoryStreamInsert : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryStreamInsert;

  // kCommandID is a static constant, so it can be handed to the base before any member of this
  // object exists.
  CPacketHistoryStreamInsert() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("MediaFlag", m_dwMediaFlag);
    xml.Attribute("Channel", m_dwChannel);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryStreamInsert";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwMediaFlag = 0;
  // Starts at 0 like the media session, so a field left unset looks no different from one set to
  // 0.
  uint32_t m_dwChannel = 0;
};

}  // namespace StreamPacket
