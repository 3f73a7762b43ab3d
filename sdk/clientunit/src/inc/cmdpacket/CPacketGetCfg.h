/*
 * Holds the main and assist command that select what a get asks for, plus a version, and hands
 * them to the packet base's serialize, size and copy calls.
 */
#pragma once

// The get request (element "GetCfg", command id 14): "Version", "MainCmd", "AssistCmd", each -1
// until set.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace CmdPacket {

class CPacketGetCfg : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandGetCfg;

  CPacketGetCfg() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetCfg";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    // Three uint32_t fields of 4 bytes make 12; a new field needs this number raised by hand.
    dwSize = 12;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwMainCmd = 0xFFFFFFFF;
  uint32_t m_dwAssistCmd = 0xFFFFFFFF;
  uint32_t m_dwVersion = 0xFFFFFFFF;
};

}  // namespace CmdPacket
