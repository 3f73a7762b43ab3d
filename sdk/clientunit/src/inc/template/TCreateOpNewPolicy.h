#pragma once

// Creation with new: an allocation failure or an exception from the constructor yields null.

#include <new>

namespace CommonKit {

template <typename T>
struct TCreateOpNewPolicy {
  static T* Create() {
    try {
      return new (std::nothrow) T();
    } catch (...) {
      return nullptr;
    }
  }
};

}  // namespace CommonKit
