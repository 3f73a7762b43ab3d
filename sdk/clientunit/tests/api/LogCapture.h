#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "SdkLog.h"

// Collects the library's log lines (SdkLog and SdkSysLog) while it lives, from any thread;
// restores standard output afterwards.
class CLogCapture {
 public:
  CLogCapture() { SdkLogging::SetOutputSink(&Collect, this); }
  ~CLogCapture() { SdkLogging::SetOutputSink(nullptr, nullptr); }
  CLogCapture(const CLogCapture&) = delete;
  CLogCapture& operator=(const CLogCapture&) = delete;

  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_vecLines;
  }
  // How many lines contain the fragment.
  std::size_t Count(const std::string& fragment) const { return Count({fragment}); }
  std::size_t Size() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_vecLines.size();
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_vecLines.clear();
  }
  // The number of lines that contain every one of the texts.
  std::size_t Count(std::initializer_list<std::string> texts) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return static_cast<std::size_t>(
        std::count_if(m_vecLines.begin(), m_vecLines.end(), [&](const std::string& line) {
          return std::all_of(texts.begin(), texts.end(), [&](const std::string& text) {
            return line.find(text) != std::string::npos;
          });
        }));
  }

 private:
  static void Collect(const char* pszLine, std::size_t length, void* pUser) {
    auto* self = static_cast<CLogCapture*>(pUser);
    std::lock_guard<std::mutex> guard(self->m_mutex);
    self->m_vecLines.emplace_back(pszLine, length);
  }

  mutable std::mutex m_mutex;
  std::vector<std::string> m_vecLines;
};
