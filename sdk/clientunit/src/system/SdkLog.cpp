#include "SdkLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

struct SinkSlot {
  SdkLogging::LineSink pfnSink = nullptr;
  void* pUser = nullptr;
};

// The sinks are swapped rarely (host start-up, console start and stop) and read on every line.
std::mutex g_outputSinkLock;
SinkSlot g_outputSink;
std::mutex g_consoleSinkLock;
SinkSlot g_consoleSink;

// Formats into the caller's stack buffer; longer output is cut to 1023 characters.
std::size_t FormatLine(char (&acLine)[SdkLogging::kLineCapacity], const char* pszFormat,
                       va_list args) {
  int written = std::vsnprintf(acLine, sizeof acLine, pszFormat, args);
  if (written < 0) {
    acLine[0] = '\0';
    return 0;
  }
  if (static_cast<std::size_t>(written) >= sizeof acLine) return sizeof acLine - 1;
  return static_cast<std::size_t>(written);
}

void WriteOutput(const char* pszLine, std::size_t length) {
  SinkSlot sink;
  {
    std::lock_guard<std::mutex> guard(g_outputSinkLock);
    sink = g_outputSink;
  }
  if (sink.pfnSink != nullptr) {
    sink.pfnSink(pszLine, length, sink.pUser);
    return;
  }
  // One call per line: stdio locks the stream, so lines from several threads stay whole. The text
  // is written as data, never as a second format.
  std::fwrite(pszLine, 1, length, stdout);
  std::fflush(stdout);
}

void WriteConsole(const char* pszLine, std::size_t length) {
  std::lock_guard<std::mutex> guard(g_consoleSinkLock);
  if (g_consoleSink.pfnSink != nullptr) g_consoleSink.pfnSink(pszLine, length, g_consoleSink.pUser);
}

}  // namespace

int SdkLog(const char* pszFormat, ...) {
  char acLine[SdkLogging::kLineCapacity];
  va_list args;
  va_start(args, pszFormat);
  std::size_t length = FormatLine(acLine, pszFormat, args);
  va_end(args);
  WriteOutput(acLine, length);
  WriteConsole(acLine, length);
  return 0;
}

int SdkSysLog(const char* pszFormat, ...) {
  char acLine[SdkLogging::kLineCapacity];
  va_list args;
  va_start(args, pszFormat);
  std::size_t length = FormatLine(acLine, pszFormat, args);
  va_end(args);
  WriteOutput(acLine, length);
  return 0;
}

namespace CommandRPC {

int ConsolePrint(const char* pszFormat, ...) {
  char acLine[SdkLogging::kLineCapacity];
  va_list args;
  va_start(args, pszFormat);
  std::size_t length = FormatLine(acLine, pszFormat, args);
  va_end(args);
  WriteConsole(acLine, length);
  return 0;
}

}  // namespace CommandRPC

namespace SdkLogging {

void SetOutputSink(LineSink pfnSink, void* pUser) {
  std::lock_guard<std::mutex> guard(g_outputSinkLock);
  g_outputSink = {pfnSink, pUser};
}

void SetConsoleSink(LineSink pfnSink, void* pUser) {
  std::lock_guard<std::mutex> guard(g_consoleSinkLock);
  g_consoleSink = {pfnSink, pUser};
}

const char* BaseName(const char* pszPath) {
  const char* pszSlash = std::strrchr(pszPath, '/');
  return pszSlash != nullptr ? pszSlash + 1 : pszPath;
}

CFunctionName::CFunctionName(const char* pszPrettyFunction) {
  // The name ends at the '(' of the parameter list that is not inside template brackets, and
  // begins after the last space before it that is outside brackets (the return type).
  const char* pszEnd = pszPrettyFunction;
  int depth = 0;
  for (; *pszEnd != '\0'; ++pszEnd) {
    if (*pszEnd == '<') ++depth;
    else if (*pszEnd == '>') --depth;
    else if (*pszEnd == '(' && depth == 0) break;
  }
  const char* pszBegin = pszPrettyFunction;
  depth = 0;
  for (const char* p = pszPrettyFunction; p < pszEnd; ++p) {
    if (*p == '<') ++depth;
    else if (*p == '>') --depth;
    else if (*p == ' ' && depth == 0) pszBegin = p + 1;
  }
  std::size_t length = static_cast<std::size_t>(pszEnd - pszBegin);
  if (length >= sizeof m_acName) length = sizeof m_acName - 1;
  std::memcpy(m_acName, pszBegin, length);
  m_acName[length] = '\0';
}

}  // namespace SdkLogging
