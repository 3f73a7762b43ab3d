#pragma once

// Sets the front-panel status, with three reserved words.
// Element "PanelSetStatusRequest", command id 195.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "TSerializeXMLArray.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketPanelSetStatusRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandPanelSetStatusRequest;
  static constexpr int kReserveCount = 3;

  CPacketPanelSetStatusRequest() : IPacketBase(kCommandID) { m_arrReserve.SetCaption("Reserve"); }

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "PanelSetStatusRequest";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 0;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwStatus = 0;
  // Built with all three entries present and 0, so all three are always written.
  SerializeObject::TSerializeXMLArray<uint32_t, kReserveCount> m_arrReserve;
};

using CPacketPanelSetStatusRequestProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRemoteCommand
