#pragma once

#include <atomic>
#include <cstdint>

#include "IAttribute.h"

namespace Attribute {

// The capture dump switch. It has no effect in this library and stays 0: a Set of the value it
// already holds succeeds, any other value is refused.
class CAttributeCaptureDump : public IAttribute {
 public:
  int Set(uint32_t dwValue) override;
  int Get(uint32_t& dwValue) const override;
  int GetState(bool& bValid) const override;

 private:
  std::atomic<bool> m_bValid{true};
  std::atomic<uint32_t> m_dwValue{0};
};

}  // namespace Attribute
