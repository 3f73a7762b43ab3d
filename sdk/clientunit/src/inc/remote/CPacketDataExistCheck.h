#pragma once

// Asks whether a channel has records of a type in a month (the year-month text).
// Element "DataExistCheck", command id 110.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketDataExistCheck : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandDataExistCheck;

  CPacketDataExistCheck() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DataExistCheck";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 31;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  uint32_t m_dwMajorType = 0;
  uint32_t m_dwMinorType = 0;
  char m_acYearMonth[15] = {};
};

}  // namespace NWRemoteCommand
