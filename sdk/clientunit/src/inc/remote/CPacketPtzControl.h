#pragma once

// One pan/tilt/zoom command to a channel. The command code travels in "ImageFormat", which
// is what devices read; the four parameters are the command's own.
// Element "PtzControl", command id 108.

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWRemoteCommand {

class CPacketPtzControl : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandPtzControl;

  CPacketPtzControl() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "PtzControl";
    return 0;
  }
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 24;
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }

  uint32_t m_dwChannel = 0;
  uint32_t m_dwImageFormat = 0;
  uint32_t m_dwParam1 = 0;
  uint32_t m_dwParam2 = 0;
  uint32_t m_dwParam3 = 0;
  uint32_t m_dwParam4 = 0;
};

}  // namespace NWRemoteCommand
