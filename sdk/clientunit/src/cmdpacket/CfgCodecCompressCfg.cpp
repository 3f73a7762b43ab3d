// The compression block's codec (main command 107/108): the whole block and the camera's
// regions of interest.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketCompressCfg.h"
#include "CPacketCompressROICfg.h"
#include "TCfgCodec.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kParts[] = {
    TCfgSummaryCodec<CPacketCompressCfg>::Part(kCfgWholeBlock),
    // The camera's record regions of interest.
    TCfgCodec<CPacketCompressROICfg>::Part(0x8),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecCompressCfg{107, kParts};

}  // namespace CmdPacket
