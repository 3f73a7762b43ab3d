#pragma once

// Command 4354 received: the reply to a read of the Wi-Fi connection record.

#include "CPacketProbeGetWlanConnectionConfig.h"
#include "TPartnerProbeConfigProcess.h"

namespace NWPartnerProbe {

class CPartnerProbeGetWIFIConnectConfigProcess
    : public TPartnerProbeConfigProcess<CPacketProbeGetWlanConnectionConfig> {};

}  // namespace NWPartnerProbe
