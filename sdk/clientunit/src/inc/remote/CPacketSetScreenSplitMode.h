#pragma once

// The screen split of an output: the screen device, the number of panes and the channel of each
// pane as one character, code 48 plus the channel (0 to 15).
// Element "SetScreenSplitMode", command id 189.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketSetScreenSplitMode : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandSetScreenSplitMode;

  CPacketSetScreenSplitMode() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "SetScreenSplitMode";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 29;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwScreenDev = 0;
  uint32_t m_dwSplitNum = 0;
  char m_acChanList[17] = {};
};

}  // namespace NWRemoteCommand
