#pragma once

// The state of one step of a framed receive (header step, body step): not started, incomplete
// (its last call needs more bytes) or complete.

namespace CommonKit {

enum eReceivePacketState : int {
  eReceiveStepNotStarted = 0,
  eReceiveStepIncomplete = 1,
  eReceiveStepComplete = 2,
};

}  // namespace CommonKit
