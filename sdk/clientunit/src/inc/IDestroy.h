#pragma once

// The handler of one type of destroy request; it runs on the destroyer's worker thread, one
// request at a time, and may post further requests.

#include "tagDestroyParameter.h"

namespace ApplicationLayer {

class IDestroy {
 public:
  virtual ~IDestroy() = default;
  // The handler's result is not used by the destroyer.
  virtual int Destroy(const tagDestroyParameter& stRequest) = 0;
};

}  // namespace ApplicationLayer
