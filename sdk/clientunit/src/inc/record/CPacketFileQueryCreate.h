#pragma once

// Opens a query of the device's record files (element "FileQueryCreate", command id 37): a time
// range (texts of at most 14 characters), a channel and a file type.

#include <cstdint>

#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWFileQuery {

class CPacketFileQueryCreate : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandFileQueryCreate;

  CPacketFileQueryCreate() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("StartTime", m_acStartTime);
    xml.Attribute("StopTime", m_acStopTime);
    xml.Attribute("Channel", m_dwChannel);
    xml.Attribute("FileType", m_dwFileType);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "FileQueryCreate";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  char m_acStartTime[15] = {};
  char m_acStopTime[15] = {};
  uint32_t m_dwChannel = 0;
  uint32_t m_dwFileType = 0;
};

}  // namespace NWFileQuery
