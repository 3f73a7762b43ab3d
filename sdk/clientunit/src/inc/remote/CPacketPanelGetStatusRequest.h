/*
 * Provides a request without parameters: the class adds no data fields, so the command id and the
 * element name alone tell the device what is wanted.
 */
#pragma once

// Asks for the front-panel status.
// Element "PanelGetStatusRequest", command id 193.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketPanelGetStatusRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandPanelGetStatusRequest;

  CPacketPanelGetStatusRequest() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "PanelGetStatusRequest";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    // Not a measure of content: CPacketPanelControlReply also gives 0 although it holds a result
    // word.
    dwSize = 0;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    // Assigns the whole object, so a field added later is copied without a change here.
    return CopyByAssignment(*this, pOther);
  }
};

using CPacketPanelGetStatusRequestProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRemoteCommand
