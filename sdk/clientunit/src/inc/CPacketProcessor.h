#pragma once

// Hands a decoded XML packet to the handler registered for its command id (see
// CommonKit::TPacketProcessor).

#include "IPacketBase.h"
#include "IPacketProcess.h"
#include "TPacketProcessor.h"

namespace NWCommunicationEngine {

struct SPacketProcessorNames {
  static constexpr const char* kRegister = "NWCommunicationEngine::CPacketProcessor::Register";
  static constexpr const char* kUnRegister = "NWCommunicationEngine::CPacketProcessor::UnRegister";
  static constexpr const char* kProcess = "NWCommunicationEngine::CPacketProcessor::Process";
};

class CPacketProcessor
    : public CommonKit::TPacketProcessor<IPacketProcess, IPacketBase, SPacketProcessorNames> {};

}  // namespace NWCommunicationEngine
