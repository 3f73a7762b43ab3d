#pragma once

// The audio encoding of the Vedo platform's voice channel; read, never written.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketVoiceParam : public TCfgElement<CPacketVoiceParam, VoiceParamStruct> {
 public:
  static constexpr const char* kElementName = "VoiceParam";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("AudioEncoder", m_record.AudioEncoder)
        .Bind("Channel", m_record.Channel)
        .Bind("BitsPerSample", m_record.BitsPerSample)
        .Bind("SamplesPerSec", m_record.SamplesPerSec);
  }
};

}  // namespace CmdPacket
