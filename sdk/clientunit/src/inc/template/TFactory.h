#pragma once

// The factory of packet class T, made through interface I.

#include "IFactory.h"
#include "TCreateOpNewPolicy.h"

namespace CommonKit {

template <typename T, typename I, typename TPolicy = TCreateOpNewPolicy<T>>
class TFactory : public IFactory<I> {
 public:
  I* Create() override { return TPolicy::Create(); }
  int Destroy(I* pObject) override {
    delete pObject;
    return 0;
  }
};

}  // namespace CommonKit
