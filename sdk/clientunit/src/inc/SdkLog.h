#pragma once

// The library's log functions and the line shapes every module writes through them.
//
// SdkLog formats one line of at most 1024 bytes (terminator included) on the stack and writes the
// text unchanged to the output sink (standard output unless the host replaced it) and, while the
// debug console has a peer, to that peer. SdkSysLog is the same without the console. Both may run
// on any thread at once. No caller may pass a password, a key or a URL's user part.

#include <cstddef>
#include <cstdint>

int SdkLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
int SdkSysLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

namespace CommandRPC {
// The debug console's answer channel: the text goes to the console peer only; with no peer it has
// no effect and returns 0.
int ConsolePrint(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
}  // namespace CommandRPC

namespace SdkLogging {

inline constexpr std::size_t kLineCapacity = 1024;

// Receives one finished line; `length` excludes the terminator, which is always present.
using LineSink = void (*)(const char* pszLine, std::size_t length, void* pUser);

// Replaces where SdkLog and SdkSysLog write their lines (standard output and the debugger output
// of the original platform). A null sink restores standard output. Once it returns, the previous
// sink is called no more: it waits for a line being written to it.
void SetOutputSink(LineSink pfnSink, void* pUser);

// The debug console opens its sink when it has a peer and closes it (null) when it stops. The
// sink is called under one lock, so two threads never interleave in its encode-and-send step.
void SetConsoleSink(LineSink pfnSink, void* pUser);

// How SdkLog and SdkSysLog write a line to the output: as it stands (the default, to standard
// output unless a sink replaced it), or with the local time "month-day hour:minute:second.ms "
// before it and to the output sink alone, nothing to standard output (the form of the library's
// second build, whose lines go to the host's debugging output only). The console always receives
// the text without the time. Set once when a library loads.
enum eLineForm : int { eLinePlain = 0, eLineTimedSinkOnly = 1 };
void SetLineForm(eLineForm eForm);

// Writes one finished line (length without the terminator) where SdkLog writes its lines, for a
// library of the suite that formats its lines itself; the line is written as it stands.
void WriteOutputLine(const char* pszLine, std::size_t length);

// Takes "user[:password]@" out of every "scheme://" address in the text, in place, and answers the
// new length. An address's authority ends at '/', '?', '#', white space, a quote, '<', '>', ',' or
// ';'; the user part ends at its last '@' (typed passwords are rarely escaped), so a strange
// address loses more than its user part, which is the safe side for a log line.
std::size_t RemoveUrlUserParts(char* pszText, std::size_t length);

// The last path component of a source file name, for the log lines.
const char* BaseName(const char* pszPath);

// The qualified function name out of a compiler's function signature text ("int A::B::f(int)"
// gives "A::B::f"), kept on the stack. A member of a class template is named with its arguments
// ("int A::T<X>::f() [with X = A::C]" gives "A::T<A::C>::f").
class CFunctionName {
 public:
  explicit CFunctionName(const char* pszPrettyFunction);
  const char* c_str() const { return m_acName; }

 private:
  char m_acName[256];
};

}  // namespace SdkLogging

// "[Sarvik] file function line word.\n" for the library's own checks.
#define SDK_LOG_WORD(word)                                                                  \
  do {                                                                                      \
    ::SdkLogging::CFunctionName kestoLogFunction_(__PRETTY_FUNCTION__);                     \
    ::SdkLog("[Sarvik] %s %s %d %s.\n", ::SdkLogging::BaseName(__FILE__),                   \
             kestoLogFunction_.c_str(), __LINE__, word);                                    \
  } while (0)
#define SDK_LOG_FAILED() SDK_LOG_WORD("Failed")
#define SDK_LOG_WARNING() SDK_LOG_WORD("Warning")
#define SDK_LOG_TRACK() SDK_LOG_WORD("Track")

// The same line with an explicit function name (exports name themselves, templates their
// instance).
#define SDK_LOG_WORD_AS(function, word) \
  ::SdkLog("[Sarvik] %s %s %d %s.\n", ::SdkLogging::BaseName(__FILE__), function, __LINE__, word)

// "[Sarvik] file function line number.\n", for example the socket a select loop refused.
#define SDK_LOG_NUMBER(number)                                                              \
  do {                                                                                      \
    ::SdkLogging::CFunctionName kestoLogFunction_(__PRETTY_FUNCTION__);                     \
    ::SdkLog("[Sarvik] %s %s %d %u.\n", ::SdkLogging::BaseName(__FILE__),                   \
             kestoLogFunction_.c_str(), __LINE__, static_cast<unsigned>(number));           \
  } while (0)

// "[Sarvo] file function line Failed syserr:errno\n" for failed system calls.
#define SDK_LOG_SYSERR_CODE(error)                                                          \
  do {                                                                                      \
    ::SdkLogging::CFunctionName kestoLogFunction_(__PRETTY_FUNCTION__);                     \
    ::SdkSysLog("[Sarvo] %s %s %d Failed syserr:%d\n", ::SdkLogging::BaseName(__FILE__),    \
                kestoLogFunction_.c_str(), __LINE__, static_cast<int>(error));              \
  } while (0)
#define SDK_LOG_SYSERR() SDK_LOG_SYSERR_CODE(errno)

// "[Sarvo] file function line Failed:socket syserr:errno\n" for failed socket calls.
#define SDK_LOG_SOCKERR(socket)                                                             \
  do {                                                                                      \
    int kestoLogErrno_ = errno;                                                             \
    ::SdkLogging::CFunctionName kestoLogFunction_(__PRETTY_FUNCTION__);                     \
    ::SdkSysLog("[Sarvo] %s %s %d Failed:%d syserr:%d\n", ::SdkLogging::BaseName(__FILE__), \
                kestoLogFunction_.c_str(), __LINE__, static_cast<int>(socket),              \
                kestoLogErrno_);                                                            \
  } while (0)
