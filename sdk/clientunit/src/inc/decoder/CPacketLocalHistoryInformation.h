#pragma once

// A recording on the decoder's own disks to play: time span and stream type.

#include <cstdint>

#include "CTimeInfo.h"
#include "IPacketBase.h"

namespace NWRemoteCommand {

class CPacketLocalHistoryInformation : public NWCommunicationEngine::IPacketBase {
 public:
  CPacketLocalHistoryInformation();

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "LocalHistoryInformation";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwEnable = 0;
  uint32_t m_dwEnableEndTime = 0;
  CTimeInfo m_cBeginTime;
  CTimeInfo m_cEndTime;
  uint32_t m_dwStreamType = 0;
};

}  // namespace NWRemoteCommand
