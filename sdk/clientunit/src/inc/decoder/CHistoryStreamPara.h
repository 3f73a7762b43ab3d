#pragma once

// The selection of a recorded stream on a source device: disk group, channel, time span, stream
// and transport type, and the task type.

#include <cstdint>

#include "CTimeInfo.h"
#include "IPacketBase.h"
#include "eCommandID.h"

class CHistoryStreamPara : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandHistoryStreamPara;

  CHistoryStreamPara();

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "HistoryStreamPara";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwDiskGroup = 0;
  uint32_t m_dwChannel = 0;
  uint32_t m_dwEnableEndTime = 0;
  CTimeInfo m_cBeginTime;
  CTimeInfo m_cEndTime;
  uint32_t m_dwStreamType = 0;
  uint32_t m_dwTransportType = 0;
  uint32_t m_dwTaskType = 0;
};
