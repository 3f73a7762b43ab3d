// The network services block's codec (main command 103/104): the whole "NetManager" and its
// eight parts, each part's record at the start of the buffer.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketNetManager.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kNetManagerParts[] = {
    TCfgCodec<CPacketNetManager>::Part(kCfgWholeBlock),
    TCfgCodec<CPacketNetCMS>::Part(0x1),
    TCfgCodec<CPacketNetCMSStatus>::Part(0x2),
    TCfgCodec<CPacketFerrow>::Part(0x4),
    TCfgCodec<CPacketNetNTP>::Part(0x8),
    TCfgCodec<CPacketNetEML>::Part(0x10),
    TCfgCodec<CPacketNetEML_1>::Part(0x20),
    TCfgCodec<CPacketNetCMSForProtocol>::Part(0x40),
    TCfgCodec<CPacketFerrow_SH>::Part(0x80),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecNetManager{103, kNetManagerParts};

}  // namespace CmdPacket
