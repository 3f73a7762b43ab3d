#pragma once

#include <cstdint>

namespace ApplicationLayer {

// The file and line of a call, taken as a default argument: CCallSite::current() in a parameter's
// default names the caller's line, as std::source_location does. The suite's own type, because
// std::source_location needs a compiler builtin that the clang of the test build lacks.
class CCallSite {
 public:
  static constexpr CCallSite current(const char* pszFile = __builtin_FILE(),
                                     uint_least32_t dwLine = __builtin_LINE()) noexcept {
    return CCallSite(pszFile, dwLine);
  }
  constexpr const char* file_name() const noexcept { return m_pszFile; }
  constexpr uint_least32_t line() const noexcept { return m_dwLine; }

 private:
  constexpr CCallSite(const char* pszFile, uint_least32_t dwLine) noexcept
      : m_pszFile(pszFile), m_dwLine(dwLine) {}
  const char* m_pszFile;
  uint_least32_t m_dwLine;
};

}  // namespace ApplicationLayer
