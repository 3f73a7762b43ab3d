// The Quorra time block's codec (main command 406/407): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketQuorraTime.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kQuorraTimeParts[] = {
    TCfgCodec<CPacketQuorraTime>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecQuorraTime{406, kQuorraTimeParts};

}  // namespace CmdPacket
