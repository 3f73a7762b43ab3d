// The network block's codec (main command 101/102): the whole "NetCfg", its nineteen parts
// and the camera's P2P part, each part's record at the start of the buffer.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketNetCfg.h"
#include "CPacketP2PCfg.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kNetCfgParts[] = {
    TCfgCodec<CPacketNetCfg>::Part(kCfgWholeBlock),
    TCfgCodec<CPacketDHCPCfg>::Part(0x1),
    TCfgCodec<CPacketDHCPState>::Part(0x2),
    TCfgCodec<CPacketNetEth>::Part(0x4),
    TCfgCodec<CPacketPPPoECfg>::Part(0x8),
    TCfgCodec<CPacketPPPoEIF>::Part(0x10),
    TCfgCodec<CPacketDNSCfg>::Part(0x20),
    TCfgCodec<CPacketDDNSCfg>::Part(0x40),
    TCfgCodec<CPacketHttpCfg>::Part(0x80),
    TCfgCodec<CPacketListenPortCfg>::Part(0x100),
    TCfgCodec<CPacketMobileCfg>::Part(0x200),
    TCfgCodec<CPacketAutoDetect>::Part(0x400),
    TCfgCodec<CPacketNetEth>::Part(0x800),
    TCfgCodec<CPacketDHCPCfg>::Part(0x1000),
    TCfgCodec<CPacketDHCPState>::Part(0x2000),
    TCfgCodec<CPacketDNSCfg>::Part(0x4000),
    TCfgCodec<CPacketWIFIAccessPointCfg>::GetOnlyPart(0x8000),
    TCfgCodec<CPacketWIFIConnect>::Part(0x10000),
    TCfgCodec<CPacketWIFIStatus>::Part(0x20000),
    TCfgCodec<CPacketUPNPCfg>::Part(0x40000),
    // The camera's P2P switch.
    TCfgCodec<CPacketP2PCfg>::Part(0x100000),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecNetCfg{101, kNetCfgParts};

}  // namespace CmdPacket
