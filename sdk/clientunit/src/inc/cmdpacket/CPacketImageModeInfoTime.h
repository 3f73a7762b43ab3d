#pragma once

// A time of day of an image mode ("BeginTime" or "EndTime", named by its container). It has no
// valid flag: decoding clears the three values and reads "Hour", "Minute" and "Second" up to the
// first missing one, and counts as read whenever its element exists; encoding always writes all
// three.

#include "ClientConfigTypes.h"
#include "IPacketBase.h"

namespace CmdPacket {

class CPacketImageModeInfoTime : public NWCommunicationEngine::IPacketBase {
 public:
  using Record = ImageModeInfoTimeStruct;

  CPacketImageModeInfoTime() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override;
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
  void ResetRecord() { m_record = ImageModeInfoTimeStruct{}; }

  ImageModeInfoTimeStruct m_record{};
};

}  // namespace CmdPacket
