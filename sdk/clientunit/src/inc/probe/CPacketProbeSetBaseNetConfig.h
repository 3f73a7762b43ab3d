#pragma once

// Command 4609: write of the base network record (request and reply).

#include "CPacketProbeBaseNetConfig.h"
#include "CPartnerProbeDatagram.h"
#include "TPacketProbeConfig.h"

namespace NWPartnerProbe {

class CPacketProbeSetBaseNetConfig
    : public TPacketProbeConfig<CPacketProbeBaseNetConfig, CPartnerProbeDatagram::eSetBaseNetConfig,
                                true> {};

}  // namespace NWPartnerProbe
