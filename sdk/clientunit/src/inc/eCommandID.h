#pragma once

// The command ids as constants: eCommand followed by the element name (eCommandSetCfgReply = 13).

#include <cstdint>

#include "CommandIDList.h"

namespace NWCommunicationEngine {

#define KESTO_COMMAND_ID_ENUM(constant, id, element, klass, kind) constant = id,
enum eCommandID : uint32_t { KESTO_COMMAND_ID_LIST(KESTO_COMMAND_ID_ENUM) };
#undef KESTO_COMMAND_ID_ENUM

}  // namespace NWCommunicationEngine
