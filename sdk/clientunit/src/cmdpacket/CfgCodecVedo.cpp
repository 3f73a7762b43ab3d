// The Vedo platform access block's codec (main command 135/136): the whole "Vedo" and its four
// parts, each part's record at the start of the buffer; only the management host is ever set.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketVedo.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kVedoParts[] = {
    TCfgCodec<CPacketVedo>::Part(kCfgWholeBlock),
    TCfgCodec<CPacketNATStatus>::GetOnlyPart(0x1),
    TCfgCodec<CPacketVoiceParam>::GetOnlyPart(0x2),
    TCfgCodec<CPacketCMSStorage>::Part(0x4),
    TCfgCodec<CPacketDeviceID>::GetOnlyPart(0x8),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecVedo{135, kVedoParts};

}  // namespace CmdPacket
