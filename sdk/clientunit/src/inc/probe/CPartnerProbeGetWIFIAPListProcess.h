#pragma once

// Command 4355 received: the reply to a read of the Wi-Fi access point list.

#include "CPacketProbeGetWlanAPListConfig.h"
#include "TPartnerProbeConfigProcess.h"

namespace NWPartnerProbe {

class CPartnerProbeGetWIFIAPListProcess
    : public TPartnerProbeConfigProcess<CPacketProbeGetWlanAPListConfig> {};

}  // namespace NWPartnerProbe
