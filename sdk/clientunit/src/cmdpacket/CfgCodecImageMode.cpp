// The image mode block's codec (main command 207/208): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketImageMode.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kParts[] = {
    TCfgCodec<CPacketImageMode>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecImageMode{207, kParts};

}  // namespace CmdPacket
