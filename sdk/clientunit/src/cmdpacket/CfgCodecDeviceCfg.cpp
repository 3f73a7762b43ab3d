// The device settings block's codec (main command 125/126): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketDeviceCfg.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kParts[] = {
    TCfgSummaryCodec<CPacketDeviceCfg>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecDeviceCfg{125, kParts};

}  // namespace CmdPacket
