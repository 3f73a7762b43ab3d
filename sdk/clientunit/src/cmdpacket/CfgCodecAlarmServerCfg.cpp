// The alarm server block's codec (main command 231/232): the whole "AlarmServerCfg" and its four
// parts, each part's record at the start of the buffer.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketAlarmServerCfg.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kAlarmServerCfgParts[] = {
    TCfgCodec<CPacketAlarmServerCfg>::Part(kCfgWholeBlock),
    TCfgCodec<CPacketAlarmServerDefenceState>::Part(0x1),
    TCfgCodec<CPacketAlarmServerDefenceAreasState>::Part(0x2),
    TCfgCodec<CPacketAlarmServerAlarmSignalControl>::Part(0x4),
    TCfgCodec<CPacketAlarmServerRelayControl>::Part(0x8),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecAlarmServerCfg{231, kAlarmServerCfgParts};

}  // namespace CmdPacket
