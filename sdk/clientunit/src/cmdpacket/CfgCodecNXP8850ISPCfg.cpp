// The image signal processing block's codec (main command 145/146): the whole block only, in the
// library's record or, for a camera's length, in the camera's with the electronic PTZ switch, the
// templates' lens levels and image-mode times.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketNXP8850ISPCfg.h"
#include "CPacketNXP8850ISPCfgMirrow.h"
#include "TCfgCameraFormCodec.h"
#include "TCfgCodec.h"

namespace CmdPacket {

namespace {

bool CameraPartsWereRead(const MirrowNXP8850ISPCfgStruct& stCamera) {
  if (stCamera.ISPCommon.EPTZ.Valid != 0) return true;
  for (const MirrowISPTemplateStruct& stTemplate : stCamera.Template)
    if (stTemplate.ExposalCfg.LensLevel.Valid != 0 || stTemplate.ExposalCfg.ModeTimeCfg.Valid != 0) return true;
  return false;
}

using NXP8850ISPCfgCameraForm =
    TCfgCameraFormCodec<CPacketNXP8850ISPCfgMirrow, CPacketNXP8850ISPCfg, &CameraPartsWereRead, TCfgCodec>;

constexpr tagCfgCodecPart kNXP8850ISPCfgParts[] = {
    WithCameraForm(TCfgCodec<CPacketNXP8850ISPCfg>::Part(kCfgWholeBlock), &NXP8850ISPCfgCameraForm::PacketToBytes,
                   &NXP8850ISPCfgCameraForm::BytesToPacket),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecNXP8850ISPCfg{145, kNXP8850ISPCfgParts};

}  // namespace CmdPacket
