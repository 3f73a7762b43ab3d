// The time block's codec (main command 111/112): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketTime.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kSySTimeParts[] = {
    TCfgCodec<CPacketTime>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecSySTime{111, kSySTimeParts};

}  // namespace CmdPacket
