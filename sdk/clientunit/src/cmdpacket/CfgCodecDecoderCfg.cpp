// The decoder and PTZ extension block's codec (main command 115/116): the whole block and the
// parts 1 to 5 (ordinals, not bits), each part's record at the start of the buffer.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CameraElcForms.h"
#include "CPacketDecoderCfg.h"
#include "CPacketPTZCoodinate.h"
#include "CPacketPtzElc.h"
#include "CPacketPtzRegion.h"
#include "CPacketPtzReplenish_1.h"
#include "CPacketPtzShield.h"
#include "TCfgCameraFormCodec.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kDecoderCfgParts[] = {
    TCfgSummaryCodec<CPacketDecoderCfg>::Part(kCfgWholeBlock),
    // Parts 1 and 5 also carry the camera's forms (CameraElcForms.h).
    WithCameraForm(TCfgSummaryCodec<CPacketPtzElc>::Part(1), nullptr, &ElcMainBytesToPacket),
    TCfgSummaryCodec<CPacketPtzReplenish_1>::Part(2),
    TCfgSummaryCodec<CPacketPtzShield>::Part(3),
    TCfgSummaryCodec<CPacketPtzRegion>::Part(4),
    WithCameraForm(TCfgSummaryCodec<CPacketPTZCoodinate>::Part(5), &ElcPart5PacketToBytes, &ElcPart5BytesToPacket),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecDecoderCfg{115, kDecoderCfgParts};

}  // namespace CmdPacket
