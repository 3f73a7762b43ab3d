#pragma once

// The player library's one log function. A line is formatted into at most 1,024 bytes on the
// stack and written with a single write to standard output, so lines of several ports never
// interleave. Per-frame complaints (bad input, decode errors) go through a CLogLimiter first.

#include <cstddef>

namespace MP4Play {

inline constexpr std::size_t kLogLineCapacity = 1024;

void PlayerLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

}  // namespace MP4Play

// "[MP4Play] function line text\n"
#define PLAYER_LOG(format, ...)                                  \
  ::MP4Play::PlayerLog("[MP4Play] %s %d " format "\n", __func__, \
                       __LINE__ __VA_OPT__(, ) __VA_ARGS__)
