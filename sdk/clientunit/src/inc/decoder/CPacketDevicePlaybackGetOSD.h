/*
 * Sends a channel number as a request; the matching answer is CPacketDevicePlaybackGetOSDReply,
 * with the next command id.
 */
#pragma once

// Asks for the time a decoder channel shows on screen (command id 283).

#include <cstdint>

#include "IPacketBase.h"
#include "eCommandID.h"

namespace NWDeviceUIControl {

class CPacketDevicePlaybackGetOSD : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = NWCommunicationEngine::eCommandDevicePlaybackGetOSD;

  CPacketDevicePlaybackGetOSD() : IPacketBase(kCommandID) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "DevicePlaybackGetOSD";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
  // Reports a size of 0 although the packet has two fields, whereas the reply reports 60; the
  // return value 0 is separate from the size.
  int GetSize(uint32_t& dwSize) const override {
    dwSize = 0;
    return 0;
  }

  uint32_t m_dwChannel = 0;
  uint32_t m_dwReserve = 0;
};

}  // namespace NWDeviceUIControl
