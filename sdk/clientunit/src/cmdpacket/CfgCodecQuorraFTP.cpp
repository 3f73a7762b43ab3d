// The Quorra FTP block's codec (main command 404/405): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketQuorraFTP.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kQuorraFTPParts[] = {
    TCfgCodec<CPacketQuorraFTP>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecQuorraFTP{404, kQuorraFTPParts};

}  // namespace CmdPacket
