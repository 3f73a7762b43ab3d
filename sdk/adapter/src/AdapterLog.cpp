#include "AdapterLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

struct SinkSlot {
  AdapterLogging::LineSink pfnSink = nullptr;
  void* pUser = nullptr;
};

// Swapped rarely (host start-up, tests), read on every line.
std::mutex g_sinkLock;
SinkSlot g_sink;

}  // namespace

int AdapterLog(const char* pszFormat, ...) {
  char acLine[AdapterLogging::kLineCapacity];
  va_list args;
  va_start(args, pszFormat);
  int written = std::vsnprintf(acLine, sizeof acLine, pszFormat, args);
  va_end(args);
  std::size_t length = 0;
  if (written < 0) {
    acLine[0] = '\0';
  } else {
    length = static_cast<std::size_t>(written) >= sizeof acLine ? sizeof acLine - 1
                                                                : static_cast<std::size_t>(written);
  }
  SinkSlot sink;
  {
    std::lock_guard<std::mutex> guard(g_sinkLock);
    sink = g_sink;
  }
  if (sink.pfnSink != nullptr) {
    sink.pfnSink(acLine, length, sink.pUser);
    return 0;
  }
  // One call per line keeps lines of several threads whole; the text is data, not a format.
  std::fwrite(acLine, 1, length, stdout);
  std::fflush(stdout);
  return 0;
}

namespace AdapterLogging {

void SetOutputSink(LineSink pfnSink, void* pUser) {
  std::lock_guard<std::mutex> guard(g_sinkLock);
  g_sink = {pfnSink, pUser};
}

const char* BaseName(const char* pszPath) {
  const char* pszSlash = std::strrchr(pszPath, '/');
  return pszSlash != nullptr ? pszSlash + 1 : pszPath;
}

}  // namespace AdapterLogging
