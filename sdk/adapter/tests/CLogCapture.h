#pragma once

// Takes the adapter's log lines while it lives (they go nowhere else meanwhile).

#include <mutex>
#include <string>
#include <vector>

class CLogCapture {
 public:
  CLogCapture();
  ~CLogCapture();
  CLogCapture(const CLogCapture&) = delete;
  CLogCapture& operator=(const CLogCapture&) = delete;

  std::vector<std::string> Lines();
  // The lines that contain the text.
  std::vector<std::string> LinesWith(const std::string& strText);
  void Clear();

 private:
  static void Sink(const char* pszLine, std::size_t length, void* pUser);

  std::mutex m_lock;
  std::vector<std::string> m_lines;
};
