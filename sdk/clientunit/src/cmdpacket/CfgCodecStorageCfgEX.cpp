// The extended storage block's codec (main command 221/222): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketStorageCfgEX.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kStorageCfgEXParts[] = {
    TCfgCodec<CPacketStorageCfgEX>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecStorageCfgEX{221, kStorageCfgEXParts};

}  // namespace CmdPacket
