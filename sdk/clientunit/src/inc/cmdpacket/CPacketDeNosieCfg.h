#pragma once

// Noise reduction ("DeNosieCfg" so spelled), in every scene template and in the extended noise
// reduction.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketDeNosieCfg : public TCfgElement<CPacketDeNosieCfg, DeNosieCfgStruct> {
 public:
  static constexpr const char* kElementName = "DeNosieCfg";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("WorkMode", m_record.WorkMode)
        .Bind("YStrength", m_record.YStrength)
        .Bind("CbStrength", m_record.CbStrength)
        .Bind("CrStrength", m_record.CrStrength);
  }
};

}  // namespace CmdPacket
