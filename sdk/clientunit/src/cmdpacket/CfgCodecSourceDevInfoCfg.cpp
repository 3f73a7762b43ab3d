// The source devices block's codec (main command 139/140): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketSourceDevInfoCfg.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kSourceDevInfoCfgParts[] = {
    TCfgCodec<CPacketSourceDevInfoCfg>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecSourceDevInfoCfg{139, kSourceDevInfoCfgParts};

}  // namespace CmdPacket
