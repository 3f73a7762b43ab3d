#pragma once

// Collects the lines that the kit writes through SdkLog and SdkSysLog while the object lives.
// Lines may come from several threads at once.

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "SdkLog.h"

class CLogCapture {
 public:
  CLogCapture() { SdkLogging::SetOutputSink(&Collect, this); }
  ~CLogCapture() { SdkLogging::SetOutputSink(nullptr, nullptr); }
  CLogCapture(const CLogCapture&) = delete;
  CLogCapture& operator=(const CLogCapture&) = delete;

  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lines;
  }
  // How many lines contain the fragment.
  std::size_t Count(const std::string& fragment) const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::size_t count = 0;
    for (const std::string& line : m_lines) {
      if (line.find(fragment) != std::string::npos) ++count;
    }
    return count;
  }
  std::size_t Size() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lines.size();
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_lines.clear();
  }

 private:
  static void Collect(const char* pszLine, std::size_t length, void* pUser) {
    auto* pSelf = static_cast<CLogCapture*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->m_lock);
    pSelf->m_lines.emplace_back(pszLine, length);
  }

  mutable std::mutex m_lock;
  std::vector<std::string> m_lines;
};
