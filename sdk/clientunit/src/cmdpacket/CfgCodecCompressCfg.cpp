// The compression block's codec (main command 107/108): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketCompressCfg.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kParts[] = {
    TCfgSummaryCodec<CPacketCompressCfg>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecCompressCfg{107, kParts};

}  // namespace CmdPacket
