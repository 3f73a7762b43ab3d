// The maintenance block's codec (main command 131/132): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketMaintenance.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kMaintenanceParts[] = {
    TCfgSummaryCodec<CPacketMaintenance>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecMaintenance{131, kMaintenanceParts};

}  // namespace CmdPacket
