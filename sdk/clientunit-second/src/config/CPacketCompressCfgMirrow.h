#pragma once

// Mirrow's compression block "CompressCfg": each stream's settings (the auxiliary stream, the
// recording streams, "HDNet" and the VGA streams) carry the child "ExCompressInfo" with their
// group of pictures. A set takes every stream's "ExCompressInfo" from the caller's record, the
// VGA streams' included, as a get fills them, never from an earlier call. "HDNet" has no place in
// the record, as in the first build: a get drops it and a set sends it empty.

#include "CPacketAuxCompressInfo.h"
#include "CPacketCompressCapability.h"
#include "CPacketCompressChannel.h"
#include "CPacketCompressInfo.h"
#include "CPacketWorkMode.h"
#include "MirrowConfig.h"
#include "TCfgElement.h"

namespace CmdPacket {

// Valid when "GovLength" was read.
class CPacketExCompressInfo : public TCfgElement<CPacketExCompressInfo, ExCompressInfoStruct> {
 public:
  static constexpr const char* kElementName = "ExCompressInfo";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("GovLength", m_record.GovLength);
  }
};

class CPacketCompressInfoMirrow
    : public TCfgElement<CPacketCompressInfoMirrow, MirrowCompressInfoStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) { BindCompressValues(attributes, m_record); }
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketExCompressInfo>(m_record.ExCompressInfo);
  }
};

class CPacketAuxCompressInfoMirrow
    : public TCfgElement<CPacketAuxCompressInfoMirrow, MirrowAuxCompressInfoStruct> {
 public:
  static constexpr const char* kElementName = "AuxCompressInfo";

  void BindAttributes(CCfgAttributeList& attributes) { BindAuxCompressValues(attributes, m_record); }
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketExCompressInfo>(m_record.ExCompressInfo);
  }
};

class CPacketCompressChannelMirrow
    : public TCfgElement<CPacketCompressChannelMirrow, MirrowCompressChannelStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) { BindRecordTimes(attributes, m_record); }
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketCompressCapability>(m_record.CompressCapability)
        .Element<CPacketAuxCompressInfoMirrow>(m_record.AuxCompressInfo)
        .Array<CPacketCompressInfoMirrow>("RecordPara", m_record.RecordPara)
        .Element<CPacketCompressInfoMirrow>("HDNet", m_HDNet);
  }
  // The "HDNet" stream of this call only.
  MirrowCompressInfoStruct m_HDNet{};
};

class CPacketVGANetCfgMirrow : public TCfgElement<CPacketVGANetCfgMirrow, MirrowVGANetCfgStruct> {
 public:
  static constexpr const char* kElementName = "VGANetCfg";

  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketCompressInfoMirrow>("VGANet", m_record.VGANet);
  }
};

class CPacketCompressCfgMirrow
    : public TCfgElement<CPacketCompressCfgMirrow, MirrowCompressCfgStruct> {
 public:
  static constexpr const char* kElementName = "CompressCfg";

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketWorkMode>("WorkMode", m_record.WorkMode)
        .Array<CPacketCompressChannelMirrow>("CompressChannel", m_record.CompressChannel)
        .Element<CPacketVGANetCfgMirrow>(m_record.VGANetCfg);
  }
};

}  // namespace CmdPacket
