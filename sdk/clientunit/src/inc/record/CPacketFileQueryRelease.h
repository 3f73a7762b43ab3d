/*
 * Hands the index from CPacketFileQueryCreateReply back to the device to end that query; the
 * verdict comes in a CPacketFileQueryReleaseReply.
 */
#pragma once

// Closes a file query (element "FileQueryRelease", command id 40).

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWFileQuery {

class CPacketFileQueryRelease : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandFileQueryRelease;

  CPacketFileQueryRelease() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("QueryIndex", m_dwQueryIndex);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "FileQueryRelease";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Must be set before sending: a packet left at its default still serializes and then names query
  // 0.
  uint32_t m_dwQueryIndex = 0;
};

}  // namespace NWFileQuery
