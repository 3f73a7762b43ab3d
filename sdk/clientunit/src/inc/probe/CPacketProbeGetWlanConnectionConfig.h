#pragma once

// Command 4354: read of the Wi-Fi connection record (request and reply).

#include "CPacketProbeWlanConnectionConfig.h"
#include "CPartnerProbeDatagram.h"
#include "TPacketProbeConfig.h"

namespace NWPartnerProbe {

class CPacketProbeGetWlanConnectionConfig
    : public TPacketProbeConfig<CPacketProbeWlanConnectionConfig,
                                CPartnerProbeDatagram::eGetWlanConnectionConfig, true> {};

}  // namespace NWPartnerProbe
