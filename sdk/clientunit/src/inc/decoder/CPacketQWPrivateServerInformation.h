#pragma once

// A stream source that speaks the private protocol: the login to it and the live or recorded
// stream to pull.

#include <cstdint>

#include "CHistoryStreamPara.h"
#include "CPacketRealStreamPara.h"
#include "CPacketUserLoginPara.h"
#include "IPacketBase.h"

namespace NWRemoteCommand {

class CPacketQWPrivateServerInformation : public NWCommunicationEngine::IPacketBase {
 public:
  CPacketQWPrivateServerInformation() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "QWPrivateServerInformation";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwEnable = 0;
  uint32_t m_dwDeviceProtocolValue = 0;
  uint32_t m_dwStreamSourceValue = 0;
  CPacketUserLoginPara m_cUserLoginPara;
  CPacketRealStreamPara m_cRealStreamPara;
  CHistoryStreamPara m_cHistoryStreamPara;
};

}  // namespace NWRemoteCommand
