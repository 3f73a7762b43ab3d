#pragma once

// Device and stream addresses as the log may show them. An RTSP address may carry the login in
// its authority part ("rtsp://user:password@host:port/path", or "user:password@host/path" without
// a scheme); the log never shows it, so that part is taken out before an address is logged.

#include <cstddef>
#include <string>

namespace Adapter_System {

// The address (read up to its terminator or maxLength characters) without "user[:password]@".
std::string LogSafeAddress(const char* pszAddress, std::size_t maxLength);

}  // namespace Adapter_System
