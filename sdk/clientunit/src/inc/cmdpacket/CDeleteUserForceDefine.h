#pragma once

// The device's notice that it forced the user off (element "DeleteUserForceDefine", command
// id 173).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace CmdPacket {

class CDeleteUserForceDefine : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandDeleteUserForceDefine;

  CDeleteUserForceDefine() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DeleteUserForceDefine";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwReserver = 0;
};

}  // namespace CmdPacket
