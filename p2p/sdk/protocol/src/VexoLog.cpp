#include "VexoLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace VexoLog {

namespace {

constexpr std::size_t kLineCapacity = 1024;

struct SinkState {
  std::mutex mutex;  // held while a line is written, so that a swap waits for it
  LineSink pfnSink = nullptr;
  void* pUser = nullptr;
};

SinkState& State() {
  // Never destroyed: threads may still log while static objects are torn down at exit.
  static SinkState* s_pState = new SinkState();
  return *s_pState;
}

void Write(const char* pszLine, std::size_t length) {
  SinkState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.pfnSink != nullptr) {
    state.pfnSink(pszLine, length, state.pUser);
    return;
  }
  std::fwrite(pszLine, 1, length, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// -1 until the first question reads the environment; then 0 or 1.
std::atomic<int> g_iRecordDumps{-1};

std::size_t Bounded(int written) {
  if (written < 0) return 0;
  return static_cast<std::size_t>(written) < kLineCapacity ? static_cast<std::size_t>(written)
                                                           : kLineCapacity - 1;
}

}  // namespace

void SetSink(LineSink pfnSink, void* pUser) {
  SinkState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.pfnSink = pfnSink;
  state.pUser = pUser;
}

void SetRecordDumps(bool bOn) { g_iRecordDumps.store(bOn ? 1 : 0); }

bool RecordDumps() {
  int iState = g_iRecordDumps.load();
  if (iState < 0) {
    const char* pszValue = std::getenv("VEXO_RECORD_DUMPS");
    int iFromEnvironment = pszValue != nullptr && std::strcmp(pszValue, "1") == 0 ? 1 : 0;
    g_iRecordDumps.compare_exchange_strong(iState, iFromEnvironment);
    iState = g_iRecordDumps.load();
  }
  return iState == 1;
}

void Line(const char* pszPlace, int iLine, const char* pszFormat, ...) {
  char acLine[kLineCapacity];
  std::size_t length = Bounded(std::snprintf(acLine, sizeof acLine, "%s[%d] : ", pszPlace, iLine));
  va_list args;
  va_start(args, pszFormat);
  length += Bounded(std::vsnprintf(acLine + length, sizeof acLine - length, pszFormat, args));
  va_end(args);
  if (length >= kLineCapacity) length = kLineCapacity - 1;
  Write(acLine, length);
}

void Text(const char* pszFormat, ...) {
  char acLine[kLineCapacity];
  va_list args;
  va_start(args, pszFormat);
  std::size_t length = Bounded(std::vsnprintf(acLine, sizeof acLine, pszFormat, args));
  va_end(args);
  Write(acLine, length);
}

}  // namespace VexoLog
