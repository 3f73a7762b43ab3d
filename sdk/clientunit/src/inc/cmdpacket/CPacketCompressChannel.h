#pragma once

// The encoder settings of one channel (named by its array entry): the delay and pre-record times,
// then the capability, the auxiliary stream, the three recording streams and the further stream
// "HDNet", decoded whether or not the times were and sent only with them. "HDNet" has no place in
// the record: a get drops it and a set sends it empty, so a device keeps its own.

#include "CPacketAuxCompressInfo.h"
#include "CPacketCompressCapability.h"
#include "CPacketCompressInfo.h"
#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

// The times that every form of a channel's settings starts with.
template <typename TRecord>
CCfgAttributeList& BindRecordTimes(CCfgAttributeList& attributes, TRecord& record) {
  attributes.Bind("DelayRecordTime", record.DelayRecordTime);
  attributes.Bind("PreRecordTime", record.PreRecordTime);
  return attributes;
}

class CPacketCompressChannel : public TCfgElement<CPacketCompressChannel, CompressChannelStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    BindRecordTimes(attributes, m_record);
  }

  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketCompressCapability>(m_record.CompressCapability)
        .Element<CPacketAuxCompressInfo>(m_record.AuxCompressInfo)
        .Array<CPacketCompressInfo>("RecordPara", m_record.RecordPara)
        .Element<CPacketCompressInfo>("HDNet", m_HDNet);
  }

  // The "HDNet" stream of this call only.
  CompressInfoStruct m_HDNet{};
};

}  // namespace CmdPacket
