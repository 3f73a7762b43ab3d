#pragma once

// The configuration envelope (element "CfgInfo", command id 8, never a message of its own): the
// block's main command id and assist bits, and the caller's API record of the block in a buffer
// of 0x80000 bytes that the envelope owns. "ConfigLen" is written and read by the translation.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace CmdPacket {

class CPacketCfgInfo : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandCfgInfo;
  static constexpr uint32_t kConfigSize = 0x80000;

  // Allocates the zeroed buffer; when that fails it logs and leaves m_acConfig null, which every
  // user checks.
  CPacketCfgInfo();
  ~CPacketCfgInfo() override;
  CPacketCfgInfo(const CPacketCfgInfo& other);
  CPacketCfgInfo& operator=(const CPacketCfgInfo& other);

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "CfgInfo";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 36;
    return 0;
  }
  // The whole buffer, both ids, the length and the reserved words.
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override;
  // Makes every byte of the buffer 0 (it may move: m_acConfig is read again after this).
  void ClearConfig();
  // Frees the buffer (the owning packet's destructor does it early).
  void ReleaseConfig();

  uint32_t m_dwMainCommand = 0;
  uint32_t m_dwAssistCommand = 0;
  char* m_acConfig = nullptr;
  uint32_t m_dwConfigLen = 0;
  uint32_t m_adwReserved[3] = {0, 0, 0};

 private:
  void CopyFields(const CPacketCfgInfo& other);
};

}  // namespace CmdPacket
