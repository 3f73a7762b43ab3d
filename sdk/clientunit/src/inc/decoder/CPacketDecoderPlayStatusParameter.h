#pragma once

// The play state of one decoder channel; its element name is the caption of its array entry.

#include <cstdint>

#include "CTimeInfo.h"
#include "IPacketBase.h"
#include "TSerializeXMLArray.h"

namespace NWRemoteCommand {

class CPacketDecoderPlayStatusParameter : public NWCommunicationEngine::IPacketBase {
 public:
  CPacketDecoderPlayStatusParameter();

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwStreamSourceTypeValue = 0;
  uint32_t m_dwEnableEndTime = 0;
  CTimeInfo m_cBeginTime;
  CTimeInfo m_cEndTime;
  CTimeInfo m_cCurrentTime;
  uint32_t m_dwPlayControlStatus = 0;
  SerializeObject::TSerializeXMLArray<uint32_t, 6> m_arrPara;
};

}  // namespace NWRemoteCommand
