// The GB28181 recorder block's codec (main command 308/309): the whole "GB28181DVR" and five parts
// by number: the registration (1) and the recorder's catalog entry (2) with their small records at
// the start of the buffer, and the video input, alarm input and alarm output lists (3, 4, 5),
// each read into or sent from its own range of a whole record.

#include <cstddef>

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketGB28181DVR.h"
#include "TCfgArrayPart.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

// A list's record is the whole block's, and its get leaves the block's valid flag as it is: the
// list alone is not the block.
template <int N, uint32_t kOffset>
using TCatalogList =
    TCfgArrayPart<CPacketGB28181DVRCatalog, N, kOffset, false, sizeof(GB28181DVRStruct)>;
using CVideoInList = TCatalogList<16, offsetof(GB28181DVRStruct, Channel)>;
using CAlarmInList = TCatalogList<16, offsetof(GB28181DVRStruct, Alarmin)>;
using CAlarmOutList = TCatalogList<8, offsetof(GB28181DVRStruct, Alarmout)>;

constexpr tagCfgCodecPart kGB28181DVRParts[] = {
    TCfgCodec<CPacketGB28181DVR>::Part(kCfgWholeBlock),
    TCfgCodec<CPacketGB28181DVRRegister>::Part(1),
    TCfgCodec<CPacketGB28181DVRCatalog>::Part(2),
    CVideoInList::Part(3),
    CAlarmInList::Part(4),
    CAlarmOutList::Part(5),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecGB28181DVR{308, kGB28181DVRParts};

}  // namespace CmdPacket
