#pragma once

// The camera-module and temperature settings of 16 channels (part 1 of the block); valid when
// either array's element was found.

#include "CPacketPtzElcChannel.h"
#include "CPacketPtzElcTemperature.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPtzElc : public TCfgElement<CPacketPtzElc, PtzElcStruct> {
 public:
  static constexpr const char* kElementName = "PtzElc";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketPtzElcChannel>("PtzElcCh", m_record.PtzElcCh)
        .Array<CPacketPtzElcTemperature>("PtzElcTemperature", m_record.PtzElcTemperature);
  }
};

}  // namespace CmdPacket
