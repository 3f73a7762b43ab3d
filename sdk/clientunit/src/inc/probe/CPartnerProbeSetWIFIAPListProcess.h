#pragma once

// Command 4611 received: the reply to a write of the Wi-Fi access point list.

#include "CPacketProbeSetWlanAPListConfig.h"
#include "TPartnerProbeConfigProcess.h"

namespace NWPartnerProbe {

class CPartnerProbeSetWIFIAPListProcess
    : public TPartnerProbeConfigProcess<CPacketProbeSetWlanAPListConfig> {};

}  // namespace NWPartnerProbe
