/*
 * An attribute that Set cannot change: it accepts just the number already held, then marks it
 * valid; Get ignores that flag.
 */
#include "CAttributeCaptureDump.h"

namespace Attribute {

int CAttributeCaptureDump::Set(uint32_t dwValue) {
  if (dwValue != m_dwValue.load()) return 1;
  m_bValid.store(true);
  return 0;
}

int CAttributeCaptureDump::Get(uint32_t& dwValue) const {
  dwValue = m_dwValue.load();
  return 0;
}

int CAttributeCaptureDump::GetState(bool& bValid) const {
  bValid = m_bValid.load();
  return 0;
}

}  // namespace Attribute
