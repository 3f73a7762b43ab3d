#pragma once

// Command 4355: read of the Wi-Fi access point list (request and reply; a request carries an empty
// list).

#include "CPacketProbeWlanAPListConfig.h"
#include "CPartnerProbeDatagram.h"
#include "TPacketProbeConfig.h"

namespace NWPartnerProbe {

class CPacketProbeGetWlanAPListConfig
    : public TPacketProbeConfig<CPacketProbeWlanAPListConfig,
                                CPartnerProbeDatagram::eGetWlanAPListConfig, true> {};

}  // namespace NWPartnerProbe
