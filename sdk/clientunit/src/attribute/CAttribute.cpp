#include "CAttribute.h"

#include "SdkLog.h"

namespace Attribute {

int CAttribute::Set(uint32_t dwValue) {
  // The value is stored before the flag, so a reader that sees the flag also sees the value.
  m_dwValue.store(dwValue);
  m_bValid.store(true);
  return 0;
}

int CAttribute::Get(uint32_t& dwValue) const {
  if (!m_bValid.load()) {
    SDK_LOG_FAILED();
    return 1;
  }
  dwValue = m_dwValue.load();
  return 0;
}

int CAttribute::GetState(bool& bValid) const {
  bValid = m_bValid.load();
  return 0;
}

}  // namespace Attribute
