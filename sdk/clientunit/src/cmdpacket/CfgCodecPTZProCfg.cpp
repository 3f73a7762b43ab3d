// The PTZ protocol block's codec (main command 113/114): the device-wide list (the whole block)
// and the 16 per-channel lists (0x1). Both are decoded into objects on the heap, never on the
// calling thread's stack: the per-channel record alone is 491,652 bytes. A short reply logs one
// line for all the entries it lacks. The positioning camera's absolute position and lens data
// (0x4) is a small record of nine words.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketPTZProCfg.h"
#include "CPacketPTZAbsCoordCfg.h"
#include "CPacketPTZProChCfg.h"
#include "TCfgCodec.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kPTZProCfgParts[] = {
    TCfgSummaryCodec<CPacketPTZProCfg>::Part(kCfgWholeBlock),
    TCfgSummaryCodec<CPacketPTZProChCfg>::Part(0x1),
    TCfgCodec<CPacketPTZAbsCoordCfg>::Part(0x4),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecPTZProCfg{113, kPTZProCfgParts};

}  // namespace CmdPacket
