#pragma once

// The camera module's settings, nineteen values in the device's codes.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

// The eighteen values that every form of the camera module's settings starts with (the records
// of the forms share those members).
template <typename TRecord>
CCfgAttributeList& BindCameraModuleValues(CCfgAttributeList& attributes, TRecord& record) {
  attributes.Bind("DigitZoom", record.DigitZoom);
  attributes.Bind("LowLum", record.LowLum);
  attributes.Bind("BackLight", record.BackLight);
  attributes.Bind("AutoShutter", record.AutoShutter);
  attributes.Bind("WhiteBalance", record.WhiteBalance);
  attributes.Bind("RedGain", record.RedGain);
  attributes.Bind("BlueGain", record.BlueGain);
  attributes.Bind("Acutance", record.Acutance);
  attributes.Bind("ExpMode", record.ExpMode);
  attributes.Bind("ShutterSpeed", record.ShutterSpeed);
  attributes.Bind("IrisSpeed", record.IrisSpeed);
  attributes.Bind("WideDyn", record.WideDyn);
  attributes.Bind("Filter3D", record.Filter3D);
  attributes.Bind("Mirror", record.Mirror);
  attributes.Bind("Reverse", record.Reverse);
  attributes.Bind("InputFrequency", record.InputFrequency);
  attributes.Bind("LongRestrict", record.LongRestrict);
  attributes.Bind("NorthSet", record.NorthSet);
  return attributes;
}

class CPacketPtzElcSony : public TCfgElement<CPacketPtzElcSony, PtzElcSonyStruct> {
 public:
  static constexpr const char* kElementName = "PtzElcSony";

  void BindAttributes(CCfgAttributeList& attributes) {
    BindCameraModuleValues(attributes, m_record).Bind("FocusMode", m_record.FocusMode);
  }
};

}  // namespace CmdPacket
