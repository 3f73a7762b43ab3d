#pragma once

#include <atomic>
#include <cstdint>

#include "IAttribute.h"

namespace Attribute {

// A plain numbered attribute: empty until the first Set. The value is one 32-bit word that the
// caller's thread writes while the library's threads read it, so it is atomic and unlocked.
class CAttribute : public IAttribute {
 public:
  int Set(uint32_t dwValue) override;
  int Get(uint32_t& dwValue) const override;
  int GetState(bool& bValid) const override;

 private:
  std::atomic<bool> m_bValid{false};
  std::atomic<uint32_t> m_dwValue{0};
};

}  // namespace Attribute
