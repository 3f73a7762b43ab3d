#pragma once

// The factory table of media descriptors (the media packet proxy and the classic stack).

#include "IMediaPacketBase.h"
#include "TFactoryAssemble.h"

namespace NWCommunicationEngine {

class CMediaPacketFactoryAssemble : public CommonKit::TFactoryAssemble<IMediaPacketBase> {};

}  // namespace NWCommunicationEngine
