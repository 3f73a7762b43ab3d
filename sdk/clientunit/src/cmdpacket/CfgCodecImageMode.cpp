// The image mode block's codec (main command 207/208): the whole block only.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketImageMode.h"
#include "TCfgCameraTailCodec.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

// A camera's record carries 12 bytes of its own behind the library's.
using ImageModeCameraTail = TCfgCameraTailCodec<CPacketImageMode, &TCfgCodec<CPacketImageMode>::PacketToStruct,
                                     &TCfgCodec<CPacketImageMode>::StructToPacket>;

constexpr tagCfgCodecPart kImageModeParts[] = {
    WithCameraForm(TCfgCodec<CPacketImageMode>::Part(kCfgWholeBlock), &ImageModeCameraTail::PacketToBytes,
                   &ImageModeCameraTail::BytesToPacket),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecImageMode{207, kImageModeParts};

}  // namespace CmdPacket
