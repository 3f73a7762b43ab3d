// The device state block's codec (main command 129/130): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketDeviceState.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kDeviceStateParts[] = {
    TCfgSummaryCodec<CPacketDeviceState>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecDeviceState{129, kDeviceStateParts};

}  // namespace CmdPacket
