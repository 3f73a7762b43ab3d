// The video display block's codec (main command 119/120): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketVedioCfg.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kVedioCfgParts[] = {
    TCfgSummaryCodec<CPacketVedioCfg>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecVedioCfg{119, kVedioCfgParts};

}  // namespace CmdPacket
