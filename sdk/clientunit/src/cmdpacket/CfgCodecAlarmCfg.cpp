// The alarm block's codec (main command 117/118): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketAlarmCfg.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kAlarmCfgParts[] = {
    TCfgSummaryCodec<CPacketAlarmCfg>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecAlarmCfg{117, kAlarmCfgParts};

}  // namespace CmdPacket
