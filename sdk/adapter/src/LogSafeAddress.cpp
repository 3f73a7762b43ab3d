#include "LogSafeAddress.h"

#include <cstring>

namespace Adapter_System {

std::string LogSafeAddress(const char* pszAddress, std::size_t maxLength) {
  if (pszAddress == nullptr) return "(null)";
  std::string address(pszAddress, strnlen(pszAddress, maxLength));
  std::size_t authorityBegin = address.find("://");
  authorityBegin = authorityBegin == std::string::npos ? 0 : authorityBegin + 3;
  // Typed passwords are rarely escaped and may hold '/', '?', '#' or '@' themselves, so the user
  // part is taken to end at the last '@' of the whole address. A path that holds '@' loses more
  // than the user part in the log, which is the safe side.
  std::size_t at = address.rfind('@');
  if (at != std::string::npos && at >= authorityBegin) {
    address.erase(authorityBegin, at + 1 - authorityBegin);
  }
  return address;
}

}  // namespace Adapter_System
