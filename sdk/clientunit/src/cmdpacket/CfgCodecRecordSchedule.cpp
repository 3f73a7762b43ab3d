// The record schedule block's codec (main command 109/110): the whole block and its two parts,
// each part's record at the start of the buffer.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketRecordSchedule.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kRecordScheduleParts[] = {
    TCfgSummaryCodec<CPacketRecordSchedule>::Part(kCfgWholeBlock),
    TCfgSummaryCodec<CPacketRecordCtlState>::Part(0x1),
    TCfgSummaryCodec<CPacketRecordStream>::Part(0x2),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecRecordSchedule{109, kRecordScheduleParts};

}  // namespace CmdPacket
