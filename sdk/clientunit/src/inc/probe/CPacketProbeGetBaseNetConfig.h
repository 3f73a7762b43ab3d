#pragma once

// Command 4353: read of the base network record (request and reply).

#include "CPacketProbeBaseNetConfig.h"
#include "CPartnerProbeDatagram.h"
#include "TPacketProbeConfig.h"

namespace NWPartnerProbe {

class CPacketProbeGetBaseNetConfig
    : public TPacketProbeConfig<CPacketProbeBaseNetConfig, CPartnerProbeDatagram::eGetBaseNetConfig,
                                true> {};

}  // namespace NWPartnerProbe
