// The storage block's codec (main command 127/128): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketStorageCfg.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kStorageCfgParts[] = {
    TCfgSummaryCodec<CPacketStorageCfg>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecStorageCfg{127, kStorageCfgParts};

}  // namespace CmdPacket
