// The display devices block's codec (main command 143/144): the whole "DispDevCfg", the VGA outputs
// (0x1) and the TV outputs (0x2), each part's record at the start of the buffer.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketDispDevCfg.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kDispDevCfgParts[] = {
    TCfgCodec<CPacketDispDevCfg>::Part(kCfgWholeBlock),
    TCfgCodec<CPacketVGAParaCfg>::Part(0x1),
    TCfgCodec<CPacketVOOutCfg>::Part(0x2),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecDispDevCfg{143, kDispDevCfgParts};

}  // namespace CmdPacket
