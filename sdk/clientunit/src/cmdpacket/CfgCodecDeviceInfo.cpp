// The device information block's codec (main command 123/124): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketDeviceInfo.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kDeviceInfoParts[] = {
    TCfgSummaryCodec<CPacketDeviceInfo>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecDeviceInfo{123, kDeviceInfoParts};

}  // namespace CmdPacket
