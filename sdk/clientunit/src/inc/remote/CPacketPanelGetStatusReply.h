#pragma once

// The front-panel status: the verdict "Result" (0 done), the status and three reserved words.
// Element "PanelGetStatusReply", command id 194.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "TSerializeXMLArray.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketPanelGetStatusReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandPanelGetStatusReply;
  // The verdict of an answer that lacks it: refused, never "done".
  static constexpr uint32_t kNoVerdict = 0xFFFFFFFF;
  static constexpr int kReserveCount = 3;

  CPacketPanelGetStatusReply() : IPacketBase(kCommandID) { m_arrReserve.SetCaption("Reserve"); }

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "PanelGetStatusReply";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 0;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
  // The device's verdict: 0 done, anything else refused.
  uint32_t Verdict() const { return m_dwResult; }

  uint32_t m_dwResult = kNoVerdict;
  uint32_t m_dwStatus = 0;
  // Built with all three entries present and 0, so all three are always written.
  SerializeObject::TSerializeXMLArray<uint32_t, kReserveCount> m_arrReserve;
};

using CPacketPanelGetStatusReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRemoteCommand
