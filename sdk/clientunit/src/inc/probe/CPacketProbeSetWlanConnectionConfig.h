#pragma once

// Command 4610: write of the Wi-Fi connection record (request and reply).

#include "CPacketProbeWlanConnectionConfig.h"
#include "CPartnerProbeDatagram.h"
#include "TPacketProbeConfig.h"

namespace NWPartnerProbe {

class CPacketProbeSetWlanConnectionConfig
    : public TPacketProbeConfig<CPacketProbeWlanConnectionConfig,
                                CPartnerProbeDatagram::eSetWlanConnectionConfig, true> {};

}  // namespace NWPartnerProbe
