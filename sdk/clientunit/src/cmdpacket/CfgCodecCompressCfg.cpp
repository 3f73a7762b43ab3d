// The compression block's codec (main command 107/108): the whole block, in the library's record
// or, for a camera's length, in the camera's with each stream's group of pictures, and the
// camera's regions of interest.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketCompressCfg.h"
#include "CPacketCompressCfgMirrow.h"
#include "CPacketCompressROICfg.h"
#include "TCfgCameraFormCodec.h"
#include "TCfgCodec.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

// The camera's own fields are the streams' groups of pictures.
bool GroupOfPicturesWasRead(const MirrowCompressCfgStruct& stCamera) {
  for (const MirrowCompressChannelStruct& stChannel : stCamera.CompressChannel) {
    if (stChannel.AuxCompressInfo.ExCompressInfo.Valid != 0) return true;
    for (const MirrowCompressInfoStruct& stStream : stChannel.RecordPara)
      if (stStream.ExCompressInfo.Valid != 0) return true;
  }
  for (const MirrowCompressInfoStruct& stStream : stCamera.VGANetCfg.VGANet)
    if (stStream.ExCompressInfo.Valid != 0) return true;
  return false;
}

using CompressCfgCameraForm = TCfgCameraFormCodec<CPacketCompressCfgMirrow, CPacketCompressCfg, &GroupOfPicturesWasRead>;

constexpr tagCfgCodecPart kCompressCfgParts[] = {
    WithCameraForm(TCfgSummaryCodec<CPacketCompressCfg>::Part(kCfgWholeBlock), &CompressCfgCameraForm::PacketToBytes,
                   &CompressCfgCameraForm::BytesToPacket),
    // The camera's record regions of interest.
    TCfgCodec<CPacketCompressROICfg>::Part(0x8),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecCompressCfg{107, kCompressCfgParts};

}  // namespace CmdPacket
