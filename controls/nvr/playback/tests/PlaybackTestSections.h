#pragma once

#include <algorithm>
#include <cstring>

#include "ClientApiTypes.h"

namespace NvrPlaybackTest {

// A section of the device's day search as the unit returns it: times as 14-digit texts.
inline HistoryQueryResult Section(const char* pszStart, const char* pszStop, uint32_t dwType = 1) {
  HistoryQueryResult stResult{};
  stResult.m_dwRecordType = dwType;
  std::memcpy(stResult.m_szStartTime, pszStart, std::min<std::size_t>(std::strlen(pszStart), 15));
  std::memcpy(stResult.m_szStopTime, pszStop, std::min<std::size_t>(std::strlen(pszStop), 15));
  stResult.m_dwDataSize = 1;
  return stResult;
}

}  // namespace NvrPlaybackTest
