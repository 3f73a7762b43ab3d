/*
 * Names the playback to end by its media session and adds a version word, both as attributes of
 * one XML element.
 */
#pragma once

// Ends a playback on the device (element "HistoryStreamDestroy", command id 126).

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace StreamPacket {

class CPacketHistoryStreamDestroy : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryStreamDestroy;

  CPacketHistoryStreamDestroy() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("Version", m_dwVersion);
    xml.Attribute("MediaFlag", m_dwMediaFlag);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryStreamDestroy";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwVersion = 0xFFFFFFFFu;
  // The value that the create reply delivered in its own MediaFlag; the constructor does not ask
  // for it, so the caller sets it before sending.
  uint32_t m_dwMediaFlag = 0;
};

}  // namespace StreamPacket
