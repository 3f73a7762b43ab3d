/*
 * Holds the outcome of a logo release in a single field, read by whoever waits for the reply after
 * Serialize has run over the received XML.
 */
#pragma once

// The answer to a logo upload's release.
// Element "UploadLogoReleaseReply", command id 246.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketUploadLogoReleaseReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandUploadLogoReleaseReply;

  CPacketUploadLogoReleaseReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "UploadLogoReleaseReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  // Starts at all ones because 0 is the accepted value in the matching create reply: an answer
  // that never filled the field then does not look like success.
  uint32_t m_dwCmdReply = 0xFFFFFFFFu;
};

using CPacketUploadLogoReleaseReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWRemoteCommand
