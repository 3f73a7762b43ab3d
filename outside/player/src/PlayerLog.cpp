#include "PlayerLog.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

namespace MP4Play {

void PlayerLog(const char* pszFormat, ...) {
  char acLine[kLogLineCapacity];
  va_list args;
  va_start(args, pszFormat);
  const int written = std::vsnprintf(acLine, sizeof(acLine), pszFormat, args);
  va_end(args);
  if (written <= 0) return;
  std::size_t length = static_cast<std::size_t>(written);
  if (length >= sizeof(acLine)) {
    // Cut lines still end the line.
    length = sizeof(acLine) - 1;
    acLine[length - 1] = '\n';
  }
  // One write call per line; a short write of a log line is not retried.
  [[maybe_unused]] ssize_t ignored = ::write(STDOUT_FILENO, acLine, length);
}

}  // namespace MP4Play
