#pragma once

// The factory of one class of objects of interface I, as the factory tables hold it.

namespace CommonKit {

template <typename I>
class IFactory {
 public:
  virtual ~IFactory() = default;
  // A new object owned by the caller, or null when it cannot be made; never throws.
  virtual I* Create() = 0;
  // Deletes a non-null object through its virtual destructor; 0.
  virtual int Destroy(I* pObject) = 0;
};

}  // namespace CommonKit
