#pragma once

// The factory table of binary command packets (device probe and the classic stack).

#include "IBinaryPacketBase.h"
#include "TFactoryAssemble.h"

namespace NWCommunicationEngine {

class CBinaryPacketFactoryAssemble : public CommonKit::TFactoryAssemble<IBinaryPacketBase> {};

}  // namespace NWCommunicationEngine
