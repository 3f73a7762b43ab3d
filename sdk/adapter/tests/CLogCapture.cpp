#include "CLogCapture.h"

#include "AdapterLog.h"

CLogCapture::CLogCapture() { AdapterLogging::SetOutputSink(&CLogCapture::Sink, this); }

CLogCapture::~CLogCapture() { AdapterLogging::SetOutputSink(nullptr, nullptr); }

void CLogCapture::Sink(const char* pszLine, std::size_t length, void* pUser) {
  auto* pCapture = static_cast<CLogCapture*>(pUser);
  std::lock_guard<std::mutex> guard(pCapture->m_lock);
  pCapture->m_lines.emplace_back(pszLine, length);
}

std::vector<std::string> CLogCapture::Lines() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_lines;
}

std::vector<std::string> CLogCapture::LinesWith(const std::string& strText) {
  std::vector<std::string> selected;
  for (auto& strLine : Lines()) {
    if (strLine.find(strText) != std::string::npos) selected.push_back(std::move(strLine));
  }
  return selected;
}

void CLogCapture::Clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_lines.clear();
}
