/*
 * Carries the camera-module supplement to and from XML in two levels: the block binds one array,
 * and each entry binds its channel's values as attributes. The block has no attributes of its own.
 * Its validity therefore says nothing about a single channel, which has to be checked by itself.
 */
#pragma once

// The camera-module supplement "PtzReplenish_2": the array "Content1" of 16 channels
// ("Content1_0" to "Content1_15"), each with eighteen values, valid when all were read. The block
// is valid when its array was found.

#include "MirrowConfig.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketPtzReplenishContent_2
    : public TCfgElement<CPacketPtzReplenishContent_2, PtzReplenishContent2Struct> {
 public:
  // All the values share one list, so a channel with seventeen of the eighteen read is not valid.
  // The strings are the names in the XML, "StrongDenoiseDynaicAdaptEn" included, and have to keep
  // their spelling.
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("WideDyn", m_record.WideDyn)
        .Bind("WDRParaProbeLv", m_record.WDRParaProbeLv)
        .Bind("WDRParaShadowLv", m_record.WDRParaShadowLv)
        .Bind("WDRParaHighlightLv", m_record.WDRParaHighlightLv)
        .Bind("WDRParaExposureLv", m_record.WDRParaExposureLv)
        .Bind("FocusMode", m_record.FocusMode)
        .Bind("FocusLowerLimit", m_record.FocusLowerLimit)
        .Bind("HighSensitivity", m_record.HighSensitivity)
        .Bind("Gain", m_record.Gain)
        .Bind("Lum", m_record.Lum)
        .Bind("ExpComp", m_record.ExpComp)
        .Bind("Compass", m_record.Compass)
        .Bind("DenoiseMode", m_record.DenoiseMode)
        .Bind("DenoiseIntensity", m_record.DenoiseIntensity)
        .Bind("DenoiseLv", m_record.DenoiseLv)
        .Bind("StrongDenoiseDynaicAdaptEn", m_record.StrongDenoiseDynaicAdaptEn)
        .Bind("StrongDenoiseCurFrame", m_record.StrongDenoiseCurFrame)
        .Bind("StrongDenoiseRefFrame", m_record.StrongDenoiseRefFrame);
  }
};

class CPacketPtzReplenish_2 : public TCfgElement<CPacketPtzReplenish_2, PtzReplenish2Struct> {
 public:
  static constexpr const char* kElementName = "PtzReplenish_2";

  void BindChildren(CCfgChildList& children) {
    // The XML name "Content1" and the member Content differ, so renaming the member must leave the
    // string as it is.
    children.Array<CPacketPtzReplenishContent_2>("Content1", m_record.Content);
  }
};

}  // namespace CmdPacket
