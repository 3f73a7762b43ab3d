#pragma once

// Starts or stops manual recording of a channel; the record type is the device's.
// Element "RemoteRecordControl", command id 96.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketRemoteRecordControl : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandRemoteRecordControl;

  CPacketRemoteRecordControl() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "RemoteRecordControl";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 8;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  uint32_t m_dwRecordType = 0;
};

}  // namespace NWRemoteCommand
