#pragma once

// Sends standard output and standard error (file descriptors 1 and 2) to a file while it lives, so
// that a test can read everything the library and libavformat wrote.

#include <string>

class CCapturedOutput {
 public:
  CCapturedOutput();
  ~CCapturedOutput();
  CCapturedOutput(const CCapturedOutput&) = delete;
  CCapturedOutput& operator=(const CCapturedOutput&) = delete;

  // Puts the descriptors back and returns what was written; later calls return the same text.
  std::string Finish();

 private:
  int m_nSavedStdout = -1;
  int m_nSavedStderr = -1;
  int m_nFileFd = -1;
  std::string m_strText;
  bool m_bFinished = false;
};
