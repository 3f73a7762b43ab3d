#pragma once

// A protocol set whose every operation answers 0 at once and calls nothing: the ground of a set
// that serves only a few operations itself.

#include "CClientProtocolBase.h"

namespace Adapter_ProtocolSet {

class CIdleProtocolSet : public CClientProtocolBase {
 public:
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define ADAPTER_IDLE_OPERATION(name, parameters, arguments, twin) \
  int32_t name parameters override { return 0; }
  ADAPTER_PROTOCOL_OPERATIONS(ADAPTER_IDLE_OPERATION)
#undef ADAPTER_IDLE_OPERATION
#pragma GCC diagnostic pop
};

}  // namespace Adapter_ProtocolSet
