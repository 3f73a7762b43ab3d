#pragma once

// Polls a condition every few milliseconds until it holds or the time is up; true when it held.
// Bounds are generous: the tests run on loaded two-core machines.

#include <cstdint>

#include "SystemPlatform.h"

template <typename TCondition>
bool WaitFor(TCondition condition, uint32_t dwTimeoutMs = 60000) {
  uint32_t dwStart = System::GetTickCount();
  while (!condition()) {
    if (System::GetTickCount() - dwStart > dwTimeoutMs) return condition();
    System::Sleep(2);
  }
  return true;
}
