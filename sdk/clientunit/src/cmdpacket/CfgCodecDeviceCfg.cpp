// The device settings block's codec (main command 125/126): the whole block only, in the library's
// record or, for a camera's length, in the camera's with its NTP settings and its encoding profile.

#include <cstddef>

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketDeviceCfg.h"
#include "CPacketDeviceCfgMirrow.h"
#include "TCfgCameraFormCodec.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

// The camera's own fields: its NTP settings, and its encoding profile (supported, then the
// profile), which the protocol's element has no child for and which therefore travels as the
// camera's words beside it.
bool NtpWasRead(const MirrowDeviceCfgStruct& stCamera) { return stCamera.NTPSetting.Valid != 0; }

using ProfileWords = TCfgCameraWords<offsetof(MirrowDeviceCfgStruct, Profile), 2, true>;
static_assert(sizeof(VideoProfileStruct) == 4 * ProfileWords::kWords, "the profile is two words");
using DeviceCfgCameraForm =
    TCfgCameraFormCodec<CPacketDeviceCfgMirrow, CPacketDeviceCfg, &NtpWasRead, TCfgSummaryCodec, ProfileWords>;

constexpr tagCfgCodecPart kDeviceCfgParts[] = {
    WithCameraForm(TCfgSummaryCodec<CPacketDeviceCfg>::Part(kCfgWholeBlock), &DeviceCfgCameraForm::PacketToBytes,
                   &DeviceCfgCameraForm::BytesToPacket),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecDeviceCfg{125, kDeviceCfgParts};

}  // namespace CmdPacket
