/*
 * Maps Mirrow's display record to and from XML, with one set of bindings for both directions.
 * CPacketDispDevCfgMirrow hands its two sub-records to the VGA and TV blocks, which bind a count
 * as an attribute and the outputs as an array. Each output binds its own values first and then
 * passes the same list to BindOutputPicture, so the picture values are attributes of the output
 * itself and not of a child element.
 */
#pragma once

// Mirrow's display devices "DispDevCfg": the first build's block, where each VGA output
// ("VGAPara_<n>") and each TV output ("VOOut_<n>") also carries "Brightness", "Contrast", "Hue"
// and "Saturation", in the words the first build keeps reserved.

#include "MirrowConfig.h"
#include "TCfgElement.h"

namespace CmdPacket {

// TRecord is deduced from the call, so a record fits when it has these four members by name; the
// VGA and TV records need no common base.
template <typename TRecord>
void BindOutputPicture(CCfgAttributeList& attributes, TRecord& record) {
  attributes.Bind("Brightness", record.Brightness)
      .Bind("Contrast", record.Contrast)
      .Bind("Hue", record.Hue)
      .Bind("Saturation", record.Saturation);
}

class CPacketVGAParaMirrow : public TCfgElement<CPacketVGAParaMirrow, MirrowVGAParaStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("Resolution", m_record.Resolution)
        .Bind("ResolutionCap", m_record.ResolutionCap)
        .Bind("DeviceIndex", m_record.DeviceIndex);
    BindOutputPicture(attributes, m_record);
  }
};

class CPacketVOOutMirrow : public TCfgElement<CPacketVOOutMirrow, MirrowVOOutStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    // The strings "Leftffset" to "Bottomffset" are the attribute names in the XML, so respelling
    // one would bind a different attribute.
    attributes.Bind("VideoFormat", m_record.VideoFormat)
        .Bind("Leftffset", m_record.Leftffset)
        .Bind("Rightffset", m_record.Rightffset)
        .Bind("Topffset", m_record.Topffset)
        .Bind("Bottomffset", m_record.Bottomffset)
        .Bind("ResolutionCap", m_record.ResolutionCap)
        .Bind("DeviceIndex", m_record.DeviceIndex);
    BindOutputPicture(attributes, m_record);
  }
};

class CPacketVGAParaCfgMirrow : public TCfgElement<CPacketVGAParaCfgMirrow, MirrowVGAParaCfgStruct> {
 public:
  static constexpr const char* kElementName = "VGAParaCfg";

  // The count is carried as a plain value and does not bound the array: the whole of VGAPara is
  // bound whatever VGACount holds.
  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("VGACount", m_record.VGACount); }
  void BindChildren(CCfgChildList& children) { children.Array<CPacketVGAParaMirrow>("VGAPara", m_record.VGAPara); }
};

class CPacketVOOutCfgMirrow : public TCfgElement<CPacketVOOutCfgMirrow, MirrowVOOutCfgStruct> {
 public:
  static constexpr const char* kElementName = "VOOutCfg";

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("TVCount", m_record.TVCount); }
  void BindChildren(CCfgChildList& children) { children.Array<CPacketVOOutMirrow>("VOOut", m_record.VOOut); }
};

class CPacketDispDevCfgMirrow : public TCfgElement<CPacketDispDevCfgMirrow, MirrowDispDevCfgStruct> {
 public:
  static constexpr const char* kElementName = "DispDevCfg";

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketVGAParaCfgMirrow>(m_record.VGAParaCfg).Element<CPacketVOOutCfgMirrow>(m_record.VOOutCfg);
  }
};

}  // namespace CmdPacket
