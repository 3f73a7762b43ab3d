#pragma once

// The factory table of XML packets: the command id table's half that builds received packets.

#include "IPacketBase.h"
#include "TFactoryAssemble.h"

namespace NWCommunicationEngine {

class CPacketFactoryAssemble : public CommonKit::TFactoryAssemble<IPacketBase> {};

}  // namespace NWCommunicationEngine
