#pragma once

// Command 4610 received: the reply to a write of the Wi-Fi connection record.

#include "CPacketProbeSetWlanConnectionConfig.h"
#include "TPartnerProbeConfigProcess.h"

namespace NWPartnerProbe {

class CPartnerProbeSetWIFIConnectConfigProcess
    : public TPartnerProbeConfigProcess<CPacketProbeSetWlanConnectionConfig> {};

}  // namespace NWPartnerProbe
