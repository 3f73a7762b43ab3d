// The picture and channel block's codec (main command 105/106): the whole block and three parts
// that each carry one channel-name array at its place in the whole record (TCfgArrayPart). The
// whole record is 138,572 bytes: it is decoded into objects on the heap, and a short reply logs
// one line for all the entries it lacks. For a camera's length the whole block is also read and
// sent in the camera's record, with the channels' added-text places and the user texts.

#include <cstddef>

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketImageUserDefModeCfg.h"
#include "CfgOSDUserAllPart.h"
#include "TCfgCodec.h"
#include "CPacketPicCfg.h"
#include "CPacketPicCfgMirrow.h"
#include "TCfgCameraFormCodec.h"
#include "TCfgArrayPart.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

bool CameraTextsWereRead(const MirrowPicCfgStruct& stCamera) {
  for (int i = 0; i < 16; ++i) {
    if (stCamera.OSDCfg[i].AddInfo.Valid != 0 || stCamera.OSDUserDef[i].Valid != 0 ||
        stCamera.OSDUserDef_1[i].Valid != 0)
      return true;
  }
  return false;
}

using PicCfgCameraForm = TCfgCameraFormCodec<CPacketPicCfgMirrow, CPacketPicCfg, &CameraTextsWereRead>;

// A set of the narrow names (0x4) sends them under "AliasArray", the name a get of them reads,
// rather than as an array without a name that no element carries: the names reach the device.
constexpr tagCfgCodecPart kPicCfgParts[] = {
    WithCameraForm(TCfgSummaryCodec<CPacketPicCfg>::Part(kCfgWholeBlock), &PicCfgCameraForm::PacketToBytes,
                   &PicCfgCameraForm::BytesToPacket),
    TCfgArrayPart<CPacketAliasName, 16, offsetof(PicCfgStruct, ChName)>::Part(0x4),
    TCfgArrayPart<CPacketAliasName_1, 16, offsetof(PicCfgStruct, ChName_1)>::Part(0x80),
    TCfgArrayPart<CPacketAliasNames_2, 16, offsetof(PicCfgStruct, ChNames_2)>::Part(0x100),
    // The camera's user texts with their places (0x2) and its user-defined image modes (0x200).
    tagOSDUserAllPart::Part(),
    TCfgCodec<CPacketImageUserDefModeCfg>::Part(0x200),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecPicCfg{105, kPicCfgParts};

}  // namespace CmdPacket
