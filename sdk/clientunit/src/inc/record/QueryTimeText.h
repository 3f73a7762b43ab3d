#pragma once

// The time texts of the query records: at most 14 characters in a 15-byte field, never parsed by
// the library. A text that fills its field without a terminator is refused before anything is
// sent; one that fits is copied with its terminator and the rest of the field zeroed.

#include <cstddef>
#include <cstring>

namespace ApplicationLayer {

template <std::size_t N>
inline bool TimeTextFits(const char (&acText)[N]) {
  return ::strnlen(acText, N) < N;
}

// Copies a text that fits into a field of the same size.
template <std::size_t N>
inline void CopyTimeText(char (&acTarget)[N], const char (&acSource)[N]) {
  const std::size_t length = ::strnlen(acSource, N - 1);
  std::memset(acTarget, 0, N);
  std::memcpy(acTarget, acSource, length);
}

// Copies a zero-terminated text into a field of its own size, cut at the field and always
// terminated.
template <std::size_t N, std::size_t M>
inline void CopyBoundedText(char (&acTarget)[N], const char (&acSource)[M]) {
  const std::size_t length = ::strnlen(acSource, (M < N ? M : N - 1));
  std::memset(acTarget, 0, N);
  std::memcpy(acTarget, acSource, length < N ? length : N - 1);
}

}  // namespace ApplicationLayer
