#include "SdkLog.h"

#include <time.h>

#include <atomic>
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
// A sink is called with its lock held, so that once it is swapped out no line reaches it any more
// (its owner may be gone). A sink never logs.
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

std::atomic<int> g_iLineForm{SdkLogging::eLinePlain};

// The timed form: the local time before the text, to the sink alone.
void WriteTimedOutput(const char* pszLine, std::size_t length) {
  timespec stNow{};
  clock_gettime(CLOCK_REALTIME, &stNow);
  tm stLocal{};
  localtime_r(&stNow.tv_sec, &stLocal);
  char acTimed[SdkLogging::kLineCapacity + 32];
  int prefix = std::snprintf(acTimed, sizeof acTimed, "%d-%d %d:%d:%d.%d ", stLocal.tm_mon + 1,
                             stLocal.tm_mday, stLocal.tm_hour, stLocal.tm_min, stLocal.tm_sec,
                             static_cast<int>(stNow.tv_nsec / 1000000));
  if (prefix < 0) prefix = 0;
  const std::size_t start = static_cast<std::size_t>(prefix);
  if (length > sizeof acTimed - 1 - start) length = sizeof acTimed - 1 - start;
  std::memcpy(acTimed + start, pszLine, length);
  acTimed[start + length] = '\0';
  std::lock_guard<std::mutex> guard(g_outputSinkLock);
  if (g_outputSink.pfnSink != nullptr)
    g_outputSink.pfnSink(acTimed, start + length, g_outputSink.pUser);
}

void WriteOutput(const char* pszLine, std::size_t length) {
  if (g_iLineForm.load(std::memory_order_relaxed) == SdkLogging::eLineTimedSinkOnly) {
    WriteTimedOutput(pszLine, length);
    return;
  }
  {
    std::lock_guard<std::mutex> guard(g_outputSinkLock);
    if (g_outputSink.pfnSink != nullptr) {
      g_outputSink.pfnSink(pszLine, length, g_outputSink.pUser);
      return;
    }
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

void WriteOutputLine(const char* pszLine, std::size_t length) { WriteOutput(pszLine, length); }

void SetLineForm(eLineForm eForm) { g_iLineForm.store(eForm, std::memory_order_relaxed); }

namespace {

bool EndsAuthority(char c) {
  return c == '/' || c == '?' || c == '#' || c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
         c == '"' || c == '\'' || c == '<' || c == '>' || c == ',' || c == ';';
}

}  // namespace

std::size_t RemoveUrlUserParts(char* pszText, std::size_t length) {
  std::size_t search = 0;
  while (search + 3 <= length) {
    const char* pcColon =
        static_cast<const char*>(std::memchr(pszText + search, ':', length - search));
    if (pcColon == nullptr) break;
    std::size_t colon = static_cast<std::size_t>(pcColon - pszText);
    if (colon + 3 > length || pszText[colon + 1] != '/' || pszText[colon + 2] != '/') {
      search = colon + 1;
      continue;
    }
    std::size_t authorityBegin = colon + 3;
    std::size_t authorityEnd = authorityBegin;
    std::size_t lastAt = length;  // none
    for (; authorityEnd < length && !EndsAuthority(pszText[authorityEnd]); ++authorityEnd) {
      if (pszText[authorityEnd] == '@') lastAt = authorityEnd;
    }
    if (lastAt != length) {
      std::size_t removed = lastAt + 1 - authorityBegin;
      std::memmove(pszText + authorityBegin, pszText + lastAt + 1, length - lastAt - 1);
      length -= removed;
      pszText[length] = '\0';
      authorityEnd -= removed;
    }
    search = authorityEnd;
  }
  return length;
}

void SetConsoleSink(LineSink pfnSink, void* pUser) {
  std::lock_guard<std::mutex> guard(g_consoleSinkLock);
  g_consoleSink = {pfnSink, pUser};
}

const char* BaseName(const char* pszPath) {
  const char* pszSlash = std::strrchr(pszPath, '/');
  return pszSlash != nullptr ? pszSlash + 1 : pszPath;
}

namespace {

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// One "parameter = argument" pair of g++'s "[with ...]" list, as pointers into the text.
struct TemplateBinding {
  const char* pszName;
  std::size_t nameLength;
  const char* pszValue;
  std::size_t valueLength;
};

// Reads the pairs of "[with T = A; unsigned int N = 1]"; returns how many were found.
std::size_t ReadBindings(const char* pszWith, TemplateBinding* pBindings, std::size_t capacity) {
  const char* pszList = pszWith + std::strlen(" [with ");
  const char* pszListEnd = std::strrchr(pszList, ']');
  if (pszListEnd == nullptr) return 0;
  std::size_t count = 0;
  const char* pszItem = pszList;
  while (pszItem < pszListEnd && count < capacity) {
    // The item ends at the next "; " outside brackets; the argument begins after " = ".
    const char* pszItemEnd = pszItem;
    const char* pszEquals = nullptr;
    int depth = 0;
    for (; pszItemEnd < pszListEnd; ++pszItemEnd) {
      char c = *pszItemEnd;
      if (c == '<' || c == '(' || c == '[') ++depth;
      else if (c == '>' || c == ')' || c == ']') --depth;
      else if (depth == 0 && c == ';') break;
      else if (depth == 0 && pszEquals == nullptr && std::strncmp(pszItemEnd, " = ", 3) == 0) {
        pszEquals = pszItemEnd;
      }
    }
    if (pszEquals != nullptr) {
      // The parameter's name is the last word before " = " ("unsigned int N" gives "N").
      const char* pszName = pszEquals;
      while (pszName > pszItem && IsNameCharacter(pszName[-1])) --pszName;
      pBindings[count++] = {pszName, static_cast<std::size_t>(pszEquals - pszName), pszEquals + 3,
                            static_cast<std::size_t>(pszItemEnd - (pszEquals + 3))};
    }
    pszItem = pszItemEnd;
    while (pszItem < pszListEnd && (*pszItem == ';' || *pszItem == ' ')) ++pszItem;
  }
  return count;
}

}  // namespace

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

  // g++ names a member of a class template by its parameters and lists their arguments after the
  // signature ("int N::TThread<T>::Start(T*) [with T = N::CTimer]"); the line names the instance
  // ("N::TThread<N::CTimer>::Start").
  TemplateBinding aBindings[8];
  std::size_t bindingCount = 0;
  if (const char* pszWith = std::strstr(pszEnd, " [with "); pszWith != nullptr) {
    bindingCount = ReadBindings(pszWith, aBindings, sizeof aBindings / sizeof aBindings[0]);
  }

  std::size_t length = 0;
  auto append = [&](const char* pszText, std::size_t count) {
    if (count > sizeof m_acName - 1 - length) count = sizeof m_acName - 1 - length;
    std::memcpy(m_acName + length, pszText, count);
    length += count;
  };
  depth = 0;
  for (const char* p = pszBegin; p < pszEnd;) {
    if (*p == '<') ++depth;
    else if (*p == '>') --depth;
    bool bWordStart =
        IsNameCharacter(*p) && (p == pszBegin || (!IsNameCharacter(p[-1]) && p[-1] != ':'));
    if (depth > 0 && bindingCount > 0 && bWordStart) {
      const char* pWordEnd = p;
      while (pWordEnd < pszEnd && IsNameCharacter(*pWordEnd)) ++pWordEnd;
      std::size_t wordLength = static_cast<std::size_t>(pWordEnd - p);
      const TemplateBinding* pMatch = nullptr;
      for (std::size_t i = 0; i < bindingCount && pMatch == nullptr; ++i) {
        if (aBindings[i].nameLength == wordLength &&
            std::strncmp(aBindings[i].pszName, p, wordLength) == 0) {
          pMatch = &aBindings[i];
        }
      }
      if (pMatch != nullptr) append(pMatch->pszValue, pMatch->valueLength);
      else append(p, wordLength);
      p = pWordEnd;
      continue;
    }
    append(p, 1);
    ++p;
  }
  m_acName[length] = '\0';
}

}  // namespace SdkLogging
