#include "CiuLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

struct tagSinkState {
  std::mutex lock;  // held while a message is handed to the sink, so a swap waits for it
  CiuLogging::MessageSink pfnSink = nullptr;
  void* pUser = nullptr;
};

tagSinkState& SinkState() {
  static tagSinkState* s_pState = new tagSinkState;  // outlives every static destructor
  return *s_pState;
}

// The first `length` bytes of the text without an unfinished UTF-8 sequence at their end.
std::size_t CompleteLength(const char* pszText, std::size_t length) {
  std::size_t start = length;
  std::size_t continuation = 0;
  while (start > 0 && continuation < 3 &&
         (static_cast<unsigned char>(pszText[start - 1]) & 0xC0) == 0x80) {
    --start;
    ++continuation;
  }
  if (start == 0) return length;
  const unsigned char lead = static_cast<unsigned char>(pszText[start - 1]);
  const std::size_t needed = (lead & 0xE0) == 0xC0 ? 2
                             : (lead & 0xF0) == 0xE0 ? 3
                             : (lead & 0xF8) == 0xF0 ? 4
                                                     : 1;
  return continuation + 1 < needed ? start - 1 : length;
}

// The default output: appended to the file that KESTO_CIU_LOG names (created with mode 0600), or
// nowhere. The messages are the unit's diagnostics for a developer; they never reach the
// terminal of the program that loaded the unit.
void WriteToLogFile(const char* pszMessage, std::size_t length) {
  const char* pszPath = std::getenv(CiuLogging::kLogFileVariable);
  if (pszPath == nullptr || *pszPath == '\0') return;
  const int fd = ::open(pszPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::size_t written = 0;
  while (written < length) {
    const ssize_t n = ::write(fd, pszMessage + written, length - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace

int CiuDebugPrint(const char* pszFormat, ...) {
  char acMessage[CiuLogging::kMessageCapacity];
  va_list arguments;
  va_start(arguments, pszFormat);
  const int written = std::vsnprintf(acMessage, sizeof acMessage, pszFormat, arguments);
  va_end(arguments);
  if (written < 0) return 0;
  std::size_t length = static_cast<std::size_t>(written);
  if (length >= sizeof acMessage) {
    length = CompleteLength(acMessage, sizeof acMessage - 1);
    acMessage[length] = '\0';
  }
  tagSinkState& state = SinkState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.pfnSink != nullptr) {
    state.pfnSink(acMessage, length, state.pUser);
  } else {
    WriteToLogFile(acMessage, length);
  }
  return static_cast<int>(length);
}

namespace CiuLogging {

void SetOutputSink(MessageSink pfnSink, void* pUser) {
  tagSinkState& state = SinkState();
  std::lock_guard<std::mutex> guard(state.lock);
  state.pfnSink = pfnSink;
  state.pUser = pUser;
}

}  // namespace CiuLogging
