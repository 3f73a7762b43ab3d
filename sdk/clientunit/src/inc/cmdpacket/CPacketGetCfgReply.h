#pragma once

// The get reply (element "GetCfgReply", command id 15): "CmdReply" (32 until a reply sets it, 0
// success), "Version", the envelope "CfgInfo" with the device's ids, and the block's element,
// which the translation decodes into the envelope's record.

#include <cstdint>

#include "CPacketCfgInfo.h"
#include "CPacketNullProcess.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace CmdPacket {

class CPacketGetCfgReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandGetCfgReply;
  static constexpr uint32_t kNoReply = 32;

  CPacketGetCfgReply() : IPacketBase(kCommandID) {}
  ~CPacketGetCfgReply() override { m_cfgInfo.ReleaseConfig(); }
  CPacketGetCfgReply(const CPacketGetCfgReply&) = default;
  CPacketGetCfgReply& operator=(const CPacketGetCfgReply&) = default;

  // 1 (logged) without a buffer. Decoding reads "Version" and "CmdReply", zeroes the record,
  // reads the envelope and lets the translation decode the block; encoding (the device side)
  // writes the same in the same order.
  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "GetCfgReply";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 48;
    return 0;
  }
  // The envelope with its whole buffer, "CmdReply" and "Version".
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  CPacketCfgInfo m_cfgInfo;
  uint32_t m_dwCmdReply = kNoReply;
  uint32_t m_dwVersion = 0xFFFFFFFF;
  // The translation's verdict on the decoded block (0 translated or no block of that id, 1 the
  // reply's ids or element could not be placed in the record): a reply whose "CmdReply" is 0 but
  // whose block could not be translated must not reach the caller as a success.
  int m_iTranslationResult = 0;
};

using CPacketGetCfgReplyProcess = NWCommunicationEngine::CPacketNullProcess;

}  // namespace CmdPacket
