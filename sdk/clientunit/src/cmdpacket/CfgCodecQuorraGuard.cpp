// The Quorra guard block's codec (main command 402/403): the whole block only. A get traces every
// status it hands over, valid flag first.

#include <cstring>

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketQuorraGuard.h"
#include "SdkLog.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

// The flag does not gate the value: an entry whose Valid is 0 still has its status logged.
void TraceStatus(const QuorraGuardStatuStruct& status) {
  SDK_LOG_NUMBER(status.Valid);
  SDK_LOG_NUMBER(status.status);
}

// The shared codec does the decoding; its result is kept and returned unchanged, and the trace
// runs whatever that result is.
int GuardPacketToStruct(SerializeObject::CSerializeXML& xml, const char* pszElement,
                        uint8_t* pRecord) {
  SDK_LOG_TRACK();
  int iResult = TCfgCodec<CPacketQuorraGuard>::PacketToStruct(xml, pszElement, pRecord);
  QuorraGuardStruct record;
  // The bytes are copied into a typed local because pRecord promises no alignment for the struct;
  // it must hold at least sizeof(QuorraGuardStruct) bytes.
  std::memcpy(&record, pRecord, sizeof(record));
  TraceStatus(record.Device);
  for (const QuorraGuardStatuStruct& status : record.Channel) TraceStatus(status);
  for (const QuorraGuardStatuStruct& status : record.Alarmin) TraceStatus(status);
  for (const QuorraGuardStatuStruct& status : record.Alarmout) TraceStatus(status);
  return iResult;
}

int GuardStructToPacket(SerializeObject::CSerializeXML& xml, const char* pszElement,
                        const uint8_t* pRecord) {
  SDK_LOG_TRACK();
  return TCfgCodec<CPacketQuorraGuard>::StructToPacket(xml, pszElement, pRecord);
}

// The row is written out by hand so that the logging wrappers above run instead of the shared
// codec's own functions.
constexpr tagCfgCodecPart kQuorraGuardParts[] = {
    {kCfgWholeBlock, 0, sizeof(QuorraGuardStruct), &GuardPacketToStruct, &GuardStructToPacket},
};

}  // namespace

const tagCfgBlockCodec kCfgCodecQuorraGuard{402, kQuorraGuardParts};

}  // namespace CmdPacket
