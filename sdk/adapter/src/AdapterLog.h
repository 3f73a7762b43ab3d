#pragma once

// The adapter's log function and the line shapes written through it.
//
// AdapterLog formats one line into 1024 bytes on the stack (a longer line is cut to 1023
// characters and terminated) and writes the finished text, without formatting it again, to the
// output sink: standard output unless the host replaced it. Any thread may log at any time, but
// never while holding the adapter's table lock. No caller passes a password or an address with its
// user part (see LogSafeAddress.h).

#include <cstddef>

int AdapterLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

namespace AdapterLogging {

inline constexpr std::size_t kLineCapacity = 1024;

// Receives one finished line; `length` excludes the terminator, which is always present.
using LineSink = void (*)(const char* pszLine, std::size_t length, void* pUser);

// Replaces where AdapterLog writes its lines; a null sink restores standard output.
void SetOutputSink(LineSink pfnSink, void* pUser);

// The last path component of a source file name, for the log lines.
const char* BaseName(const char* pszPath);

}  // namespace AdapterLogging

// "[Sarvik] file function line word.\n" for the adapter's own checks.
#define ADAPTER_LOG_WORD_AS(function, word)                                               \
  ::AdapterLog("[Sarvik] %s %s %d %s.\n", ::AdapterLogging::BaseName(__FILE__), function, \
               __LINE__, word)
#define ADAPTER_LOG_FAILED() ADAPTER_LOG_WORD_AS(__func__, "Failed")
#define ADAPTER_LOG_FAILED_AS(function) ADAPTER_LOG_WORD_AS(function, "Failed")

// "[Sarvo] file function line Failed syserr:code\n" for a failed system call.
#define ADAPTER_LOG_SYSERR(error)                                                           \
  ::AdapterLog("[Sarvo] %s %s %d Failed syserr:%d\n", ::AdapterLogging::BaseName(__FILE__), \
               __func__, __LINE__, static_cast<int>(error))
