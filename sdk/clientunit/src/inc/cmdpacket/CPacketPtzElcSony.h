#pragma once

// The camera module's settings, nineteen values in the device's codes.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPtzElcSony : public TCfgElement<CPacketPtzElcSony, PtzElcSonyStruct> {
 public:
  static constexpr const char* kElementName = "PtzElcSony";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("DigitZoom", m_record.DigitZoom)
        .Bind("LowLum", m_record.LowLum)
        .Bind("BackLight", m_record.BackLight)
        .Bind("AutoShutter", m_record.AutoShutter)
        .Bind("WhiteBalance", m_record.WhiteBalance)
        .Bind("RedGain", m_record.RedGain)
        .Bind("BlueGain", m_record.BlueGain)
        .Bind("Acutance", m_record.Acutance)
        .Bind("ExpMode", m_record.ExpMode)
        .Bind("ShutterSpeed", m_record.ShutterSpeed)
        .Bind("IrisSpeed", m_record.IrisSpeed)
        .Bind("WideDyn", m_record.WideDyn)
        .Bind("Filter3D", m_record.Filter3D)
        .Bind("Mirror", m_record.Mirror)
        .Bind("Reverse", m_record.Reverse)
        .Bind("InputFrequency", m_record.InputFrequency)
        .Bind("LongRestrict", m_record.LongRestrict)
        .Bind("NorthSet", m_record.NorthSet)
        .Bind("FocusMode", m_record.FocusMode);
  }
};

}  // namespace CmdPacket
