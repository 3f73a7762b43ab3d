#pragma once

// The selection of a playback inside a create request (element "HistoryStreamPara"): disk group,
// channel, whether the end time counts, the begin and end time, the record type (or a bit set of
// types), the transport type and the task type (0 download, 1 play).

#include <cstdint>

#include "CSerializeXML.h"
#include "CTimeInfo.h"
#include "IPacketBase.h"

class CHistoryStreamPara : public NWCommunicationEngine::IPacketBase {
 public:
  // Embedded: it never travels as a message of its own.
  CHistoryStreamPara() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("DiskGroup", m_dwDiskGroup);
    xml.Attribute("Channel", m_dwChannel);
    xml.Attribute("EnableEndTime", m_dwEnableEndTime);
    xml & m_cBeginTime;
    xml & m_cEndTime;
    xml.Attribute("StreamType", m_dwStreamType);
    xml.Attribute("TransportType", m_dwTransportType);
    xml.Attribute("TaskType", m_dwTaskType);
    return 0;
  }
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
  CTimeInfo m_cBeginTime{"BeginTime"};
  CTimeInfo m_cEndTime{"EndTime"};
  uint32_t m_dwStreamType = 0;
  uint32_t m_dwTransportType = 0;
  uint32_t m_dwTaskType = 0;
};
