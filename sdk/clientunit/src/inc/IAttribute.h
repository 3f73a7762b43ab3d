#pragma once

#include <cstdint>

namespace Attribute {

// One numbered tunable of the library (a time-out in milliseconds). Readers take the value at the
// moment they need it, so a change takes effect on the next operation.
class IAttribute {
 public:
  virtual ~IAttribute() = default;

  // 0 when the value was taken, 1 when the attribute refuses it.
  virtual int Set(uint32_t dwValue) = 0;
  // 0 with the value, 1 when the attribute holds no value.
  virtual int Get(uint32_t& dwValue) const = 0;
  // Whether the attribute holds a value; always 0.
  virtual int GetState(bool& bValid) const = 0;
};

}  // namespace Attribute
