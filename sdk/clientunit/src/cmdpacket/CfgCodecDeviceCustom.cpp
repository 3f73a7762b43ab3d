// The device function switches block's codec (main command 133/134): the whole block only. Both
// directions work on the 112-byte record inside the envelope's buffer; a set reads no byte past
// the caller's length (the translation sends what lies beyond it as absent), so a caller with the
// older 96-byte record sends "PTZ" and "Wizard" empty.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketDeviceCustom.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

constexpr tagCfgCodecPart kDeviceCustomParts[] = {
    TCfgSummaryCodec<CPacketDeviceCustom>::Part(kCfgWholeBlock),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecDeviceCustom{133, kDeviceCustomParts};

}  // namespace CmdPacket
