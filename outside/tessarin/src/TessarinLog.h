#pragma once

// The library's one log function. TessarinLog formats one line of at most 1024 bytes (terminator
// included), removes the user part of every "scheme://user:password@" address in it, and writes
// the line to the output sink: standard output unless a host or a test replaced it. Any thread.

#include <cstddef>

int TessarinLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

namespace TessarinLogging {

inline constexpr std::size_t kLineCapacity = 1024;

// Receives one finished line; `length` excludes the terminator, which is always present.
using LineSink = void (*)(const char* pszLine, std::size_t length, void* pUser);

// Replaces the output sink; a null sink restores standard output.
void SetOutputSink(LineSink pfnSink, void* pUser);

// Removes "user[:password]@" after every "://" in the text, in place; returns the new length.
std::size_t RemoveUrlUserParts(char* pszText, std::size_t length);

// The last path component of a source file name.
const char* BaseName(const char* pszPath);

}  // namespace TessarinLogging

// "[Tessarin] file function line text\n".
#define TESSARIN_LOG(format, ...)                                                          \
  ::TessarinLog("[Tessarin] %s %s %d " format "\n", ::TessarinLogging::BaseName(__FILE__), \
                __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define TESSARIN_LOG_FAILED() TESSARIN_LOG("Failed.")

// The same line with an explicit function name, for the exports' bodies.
#define TESSARIN_LOG_AS(function, format, ...)                                             \
  ::TessarinLog("[Tessarin] %s %s %d " format "\n", ::TessarinLogging::BaseName(__FILE__), \
                function, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
