#pragma once

// Command 4611: write of the Wi-Fi access point list (request and reply). Its size leaves the user
// block out.

#include "CPacketProbeWlanAPListConfig.h"
#include "CPartnerProbeDatagram.h"
#include "TPacketProbeConfig.h"

namespace NWPartnerProbe {

class CPacketProbeSetWlanAPListConfig
    : public TPacketProbeConfig<CPacketProbeWlanAPListConfig,
                                CPartnerProbeDatagram::eSetWlanAPListConfig, false> {};

}  // namespace NWPartnerProbe
