#pragma once

// What every test program shares about its surroundings.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace KestoTest {

// CI sets CI=true: there a missing package, peer or system facility is a failure of the run,
// never a quiet skip.
inline bool IsContinuousIntegration() {
  const char* pValue = std::getenv("CI");
  return pValue != nullptr && *pValue != '\0' && std::strcmp(pValue, "false") != 0 &&
         std::strcmp(pValue, "0") != 0;
}

// Sets an environment variable for the life of the object and then puts back what it held
// before: CTest gives every test defaults (the P2P LAN search aimed at the loopback discard port,
// so that no test broadcasts onto the LAN), and a test that unset them would lose them for the
// tests after it in the same process.
class CScopedVariable {
 public:
  CScopedVariable(const char* pszName, const std::string& strValue) : CScopedVariable(pszName) {
    setenv(pszName, strValue.c_str(), 1);
  }
  // Only keeps what the variable holds now, for a test that sets it itself.
  explicit CScopedVariable(const char* pszName) : m_strName(pszName) {
    if (const char* pOld = std::getenv(pszName)) m_oldValue = pOld;
  }
  ~CScopedVariable() {
    if (m_oldValue) setenv(m_strName.c_str(), m_oldValue->c_str(), 1);
    else unsetenv(m_strName.c_str());
  }
  CScopedVariable(const CScopedVariable&) = delete;
  CScopedVariable& operator=(const CScopedVariable&) = delete;

 private:
  std::string m_strName;
  std::optional<std::string> m_oldValue;
};

// The folder of the running test program, which is the program folder beside the suite's
// libraries, whatever the current directory is.
inline std::string ProgramFolder() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
}

}  // namespace KestoTest

// Skips the test with the message naming what is missing, or fails it under CI. Use it where a
// test needs something from outside the suite (a program, a package, a namespace, a limit).
#define KESTO_NEEDS(condition, what)                                            \
  if (condition) {                                                              \
  } else if (::KestoTest::IsContinuousIntegration())                            \
    GTEST_FAIL() << "missing under CI: " << what;                               \
  else                                                                          \
    GTEST_SKIP() << "missing: " << what
