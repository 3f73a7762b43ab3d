#pragma once

// The unit's debug output. CiuDebugPrint formats one message with the printf rules into at most
// 511 bytes (a longer one is cut at a character boundary, so the UTF-8 text stays whole) and hands
// it unchanged to the output sink: the unit's log file unless the host replaced it (see
// kLogFileVariable; never standard error, which belongs to the program that loaded the unit). The
// messages are the unit's own texts in UTF-8; callers pass no password, key or address with a
// user part. Any thread may write at any time, but never while holding the connection table's
// lock.

#include <cstddef>

int CiuDebugPrint(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

namespace CiuLogging {

// Room for the message and its terminator.
inline constexpr std::size_t kMessageCapacity = 512;

// Receives one finished message; `length` excludes the terminator, which is always present.
using MessageSink = void (*)(const char* pszMessage, std::size_t length, void* pUser);

// The environment variable that names the unit's log file: each message is appended to it
// (created with mode 0600). Without it the messages go nowhere, as debug output does with no
// debugger watching.
inline constexpr const char* kLogFileVariable = "KESTO_CIU_LOG";

// Replaces where CiuDebugPrint writes; a null sink restores the log file. Once it returns the
// previous sink is called no more.
void SetOutputSink(MessageSink pfnSink, void* pUser);

}  // namespace CiuLogging

// The line a player or an export writes when its library lacks a function: the operation's name,
// the source line and the function's field name, for example
// "CSoftPlayer::Play line:57:sdk.sp.soPlay = NULL".
#define CIU_LOG_MISSING(operation, field) \
  ::CiuDebugPrint("%s line:%d:" field " = NULL", operation, __LINE__)
