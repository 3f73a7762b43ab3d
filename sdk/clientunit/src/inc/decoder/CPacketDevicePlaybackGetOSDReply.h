#pragma once

// The time a decoder channel shows on screen (command id 284); its verdict is named "Result"
// and its time element carries the reply's own name.

#include <cstdint>

#include "CTimeInfo.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWDeviceUIControl {

class CPacketDevicePlaybackGetOSDReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandDevicePlaybackGetOSDReply;
  // The verdict of an answer that carries none: refused.
  static constexpr uint32_t kNoVerdict = 0xFFFFFFFFu;

  CPacketDevicePlaybackGetOSDReply();

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DevicePlaybackGetOSDReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 60;
    return 0;
  }

  uint32_t m_dwCmdReply = kNoVerdict;
  CTimeInfo m_cTime;
};

}  // namespace NWDeviceUIControl
