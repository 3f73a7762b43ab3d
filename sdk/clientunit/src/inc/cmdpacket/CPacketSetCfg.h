#pragma once

// The set request (element "SetCfg", command id 12): the envelope as child element "CfgInfo",
// then the block's element translated from the caller's record, "ConfigLen" and "Version".

#include <cstdint>

#include "CPacketCfgInfo.h"
#include "IPacketBase.h"
#include "eCommandID.h"

namespace CmdPacket {

class CPacketSetCfg : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandSetCfg;

  CPacketSetCfg() : IPacketBase(kCommandID) {}
  ~CPacketSetCfg() override { m_cfgInfo.ReleaseConfig(); }
  CPacketSetCfg(const CPacketSetCfg&) = default;
  CPacketSetCfg& operator=(const CPacketSetCfg&) = default;

  // 1 (logged) without a buffer. Encoding writes the envelope, the translated block and then
  // "Version"; decoding (the device side) reads them in the same order.
  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "SetCfg";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 44;
    return 0;
  }
  // The envelope; "Version" stays.
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override;

  CPacketCfgInfo m_cfgInfo;
  // Nothing gives the set request a version: it goes out as -1, as the get request's does.
  uint32_t m_dwVersion = 0xFFFFFFFF;
  // The translation's verdict on the last serialisation (0 carried, 1 not). A sender checks the
  // ids with CCfgInfoTranslation::CheckCommand first, so that a set that cannot carry its record
  // is not sent at all.
  int m_iTranslationResult = 0;
};

}  // namespace CmdPacket
