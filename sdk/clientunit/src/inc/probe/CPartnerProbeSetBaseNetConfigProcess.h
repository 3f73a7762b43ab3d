#pragma once

// Command 4609 received: the reply to a write of the base network record.

#include "CPacketProbeSetBaseNetConfig.h"
#include "TPartnerProbeConfigProcess.h"

namespace NWPartnerProbe {

class CPartnerProbeSetBaseNetConfigProcess
    : public TPartnerProbeConfigProcess<CPacketProbeSetBaseNetConfig> {};

}  // namespace NWPartnerProbe
