#pragma once

// Command 4353 received: the reply to a read of the base network record.

#include "CPacketProbeGetBaseNetConfig.h"
#include "TPartnerProbeConfigProcess.h"

namespace NWPartnerProbe {

class CPartnerProbeGetBaseNetConfigProcess
    : public TPartnerProbeConfigProcess<CPacketProbeGetBaseNetConfig> {};

}  // namespace NWPartnerProbe
