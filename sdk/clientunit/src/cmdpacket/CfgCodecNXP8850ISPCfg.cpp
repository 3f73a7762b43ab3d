// The image signal processing block's codec (main command 145/146): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketNXP8850ISPCfg.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kParts[] = {
    TCfgCodec<CPacketNXP8850ISPCfg>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecNXP8850ISPCfg{145, kParts};

}  // namespace CmdPacket
