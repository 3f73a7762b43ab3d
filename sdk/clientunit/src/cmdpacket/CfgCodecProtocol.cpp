// The protocol block's codec (main command 137/138): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketProtocol.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kProtocolParts[] = {
    TCfgCodec<CPacketProtocol>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecProtocol{137, kProtocolParts};

}  // namespace CmdPacket
