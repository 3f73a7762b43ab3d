/*
 * Bundles an operation code and three general parameters into a single packet, so the different
 * disk operations share one command id and one layout, and the code alone tells them apart.
 */
#pragma once

// One disk or disk-group operation (codes 1 to 9) with its three parameters.
// Element "DiskGroupManage", command id 112.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketRemoteDiskGroupManage : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandDiskGroupManage;

  CPacketRemoteDiskGroupManage() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DiskGroupManage";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    // Four 4-byte words, the code and its parameters: 4 * 4 = 16.
    dwSize = 16;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // The initial 0 lies outside codes 1 to 9, so a fresh packet selects no operation until the
  // caller sets one.
  uint32_t m_dwOperationCode = 0;
  uint32_t m_dwParam1 = 0;
  uint32_t m_dwParam2 = 0;
  uint32_t m_dwParam3 = 0;
};

}  // namespace NWRemoteCommand
