#pragma once

// One feature of a device's login answer: its element is named after the feature (the owner sets
// the caption), with the attributes "Major", "Minor" and "Revision". Command id 11; it travels
// only inside the login answer.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace CmdPacket {

class CFuncInfo : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandFuncInfo;

  CFuncInfo() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwMajor = 0;
  uint32_t m_dwMinor = 0;
  uint32_t m_dwRevision = 0;
};

}  // namespace CmdPacket
