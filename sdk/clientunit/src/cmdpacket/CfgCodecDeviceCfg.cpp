// The device settings block's codec (main command 125/126): the whole block only, in the library's
// record or, for a camera's length, in the camera's with its NTP settings.

#include "CCfgBlockCodecs.h"
#include "CCfgIdTable.h"
#include "CPacketDeviceCfg.h"
#include "CPacketDeviceCfgMirrow.h"
#include "TCfgCameraFormCodec.h"
#include "TCfgSummaryCodec.h"

namespace CmdPacket {

namespace {

// The camera's own fields that travel are its NTP settings (the profile words have no place in
// the XML).
bool NtpWasRead(const MirrowDeviceCfgStruct& stCamera) { return stCamera.NTPSetting.Valid != 0; }

using DeviceCfgCameraForm = TCfgCameraFormCodec<CPacketDeviceCfgMirrow, CPacketDeviceCfg, &NtpWasRead>;

constexpr tagCfgCodecPart kDeviceCfgParts[] = {
    WithCameraForm(TCfgSummaryCodec<CPacketDeviceCfg>::Part(kCfgWholeBlock), &DeviceCfgCameraForm::PacketToBytes,
                   &DeviceCfgCameraForm::BytesToPacket),
};

}  // namespace

const tagCfgBlockCodec kCfgCodecDeviceCfg{125, kDeviceCfgParts};

}  // namespace CmdPacket
