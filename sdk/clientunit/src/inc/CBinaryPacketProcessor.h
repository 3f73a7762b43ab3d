#pragma once

// The twin of CPacketProcessor for binary command packets.

#include "IBinaryPacketBase.h"
#include "IBinaryPacketProcess.h"
#include "TPacketProcessor.h"

namespace NWCommunicationEngine {

struct SBinaryPacketProcessorNames {
  static constexpr const char* kRegister =
      "NWCommunicationEngine::CBinaryPacketProcessor::Register";
  static constexpr const char* kUnRegister =
      "NWCommunicationEngine::CBinaryPacketProcessor::UnRegister";
  static constexpr const char* kProcess = "NWCommunicationEngine::CBinaryPacketProcessor::Process";
};

class CBinaryPacketProcessor
    : public CommonKit::TPacketProcessor<IBinaryPacketProcess, IBinaryPacketBase,
                                         SBinaryPacketProcessorNames> {};

}  // namespace NWCommunicationEngine
