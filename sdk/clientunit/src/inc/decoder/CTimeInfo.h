#pragma once

// A point in time as six 16-bit values; its element name is the caption its owner gives it
// ("BeginTime", "EndTime", ...).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

class CTimeInfo : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandTimeInfo;

  CTimeInfo() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint16_t m_wYear = 0;
  uint16_t m_wMonth = 0;
  uint16_t m_wDay = 0;
  uint16_t m_wHour = 0;
  uint16_t m_wMinute = 0;
  uint16_t m_wSecond = 0;
};
