#pragma once

// One front-panel key: the control, the key code and three reserved words.
// Element "PanelControlRequest", command id 197.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "TSerializeXMLArray.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketPanelControlRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandPanelControlRequest;
  static constexpr int kReserveCount = 3;

  CPacketPanelControlRequest() : IPacketBase(kCommandID) { m_arrReserve.SetCaption("Reserve"); }

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "PanelControlRequest";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 0;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwControl = 0;
  uint32_t m_dwKeyBoardCode = 0;
  // Built with all three entries present and 0, so all three are always written.
  SerializeObject::TSerializeXMLArray<uint32_t, kReserveCount> m_arrReserve;
};

using CPacketPanelControlRequestProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRemoteCommand
