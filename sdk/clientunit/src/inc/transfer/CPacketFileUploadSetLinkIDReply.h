/*
 * Reports whether the device took the new link id of a file upload, as a packet with one result
 * word.
 */
#pragma once

// The answer to a file upload's link id change (0 accepted).
// Element "FileUploadSetLinkIDReply", command id 180.

#include <cstdint>

#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWFileUpload {

class CPacketFileUploadSetLinkIDReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandFileUploadSetLinkIDReply;

  // Hands the base class the same constant that code can read as kCommandID without an object, so
  // the id of the type and of its instances cannot differ.
  CPacketFileUploadSetLinkIDReply() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "FileUploadSetLinkIDReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwResult = 0xFFFFFFFFu;
};

using CPacketFileUploadSetLinkIDReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace NWFileUpload
