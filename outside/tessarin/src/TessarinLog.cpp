/*
 * Formats each line in a buffer on the caller's stack, so threads share nothing but the sink slot.
 * The slot is copied under its lock and called after the lock is released, so a sink may log or
 * replace itself without a deadlock. A sink just replaced may thus still get a line, and its user
 * data must stay valid that long.
 */
#include "TessarinLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

struct SinkSlot {
  TessarinLogging::LineSink pfnSink = nullptr;
  void* pUser = nullptr;
};

std::mutex g_sinkLock;
SinkSlot g_sink;

// Besides the URL delimiters, blanks, quotes and commas end an address, so an '@' later in the
// sentence is not taken for the end of a user part.
bool EndsAuthority(char c) {
  return c == '/' || c == '?' || c == '#' || c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
         c == '"' || c == '\'' || c == '<' || c == '>' || c == ',' || c == ';';
}

}  // namespace

int TessarinLog(const char* pszFormat, ...) {
  char acLine[TessarinLogging::kLineCapacity];
  va_list args;
  va_start(args, pszFormat);
  int written = std::vsnprintf(acLine, sizeof acLine, pszFormat, args);
  va_end(args);
  std::size_t length = 0;
  if (written < 0) {
    acLine[0] = '\0';
  } else {
    // vsnprintf returns the length the whole text needs: 1500 wanted means 1023 in the buffer.
    length = static_cast<std::size_t>(written) >= sizeof acLine ? sizeof acLine - 1
                                                                 : static_cast<std::size_t>(written);
  }
  // Every line is cleaned, not only those that are meant to carry an address: a credential must
  // not reach a log through an error text either.
  length = TessarinLogging::RemoveUrlUserParts(acLine, length);

  SinkSlot sink;
  {
    std::lock_guard<std::mutex> guard(g_sinkLock);
    sink = g_sink;
  }
  if (sink.pfnSink != nullptr) {
    sink.pfnSink(acLine, length, sink.pUser);
  } else {
    // One call per line, so lines of several threads stay whole.
    std::fwrite(acLine, 1, length, stdout);
    std::fflush(stdout);
  }
  return 0;
}

namespace TessarinLogging {

void SetOutputSink(LineSink pfnSink, void* pUser) {
  std::lock_guard<std::mutex> guard(g_sinkLock);
  g_sink = {pfnSink, pUser};
}

std::size_t RemoveUrlUserParts(char* pszText, std::size_t length) {
  std::size_t search = 0;
  while (search + 3 <= length) {
    char* pszScheme = static_cast<char*>(std::memchr(pszText + search, ':', length - search));
    if (pszScheme == nullptr) break;
    std::size_t colon = static_cast<std::size_t>(pszScheme - pszText);
    // The length test comes first so nothing past the text is read. A plain colon, as in "10:32",
    // is skipped.
    if (colon + 3 > length || pszText[colon + 1] != '/' || pszText[colon + 2] != '/') {
      search = colon + 1;
      continue;
    }
    std::size_t authorityBegin = colon + 3;
    std::size_t authorityEnd = authorityBegin;
    std::size_t lastAt = length;  // none
    while (authorityEnd < length && !EndsAuthority(pszText[authorityEnd])) {
      if (pszText[authorityEnd] == '@') lastAt = authorityEnd;
      ++authorityEnd;
    }
    if (lastAt != length) {
      std::size_t removed = lastAt + 1 - authorityBegin;
      std::memmove(pszText + authorityBegin, pszText + lastAt + 1, length - lastAt - 1);
      length -= removed;
      pszText[length] = '\0';
      authorityEnd -= removed;
    }
    // Goes on behind this address, so a second one in the same line is handled too.
    search = authorityEnd;
  }
  return length;
}

const char* BaseName(const char* pszPath) {
  const char* pszSlash = std::strrchr(pszPath, '/');
  return pszSlash != nullptr ? pszSlash + 1 : pszPath;
}

}  // namespace TessarinLogging
