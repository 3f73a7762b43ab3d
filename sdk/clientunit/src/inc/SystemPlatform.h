#pragma once

// The few platform services that the kit's objects and their users share: the wait value that
// never times out, the millisecond tick counter, a millisecond sleep and the thread id.

#include <cstdint>
#include <ctime>

namespace System {

// A wait of this many milliseconds never times out.
inline constexpr uint32_t kInfiniteWait = 0xFFFFFFFFu;

// Milliseconds since an arbitrary start on the monotonic clock, cut to 32 bits: it wraps after
// about 49.7 days, so elapsed times are computed in unsigned 32-bit arithmetic (now - start).
uint32_t GetTickCount();

// The monotonic clock's time the given number of milliseconds from now, for absolute waits.
timespec MonotonicDeadline(uint32_t dwMilliseconds);

// Sleeps for the given number of milliseconds; a signal does not cut the sleep short.
void Sleep(uint32_t dwMilliseconds);

// The calling thread's kernel thread id (the number that ps and /proc show).
uint32_t GetCurrentThreadId();

}  // namespace System
