// Random bytes as device log records: the event texts of every class, the time texts, the HTML
// escaping and the paging must read every record field only up to its end.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "LogPage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  std::vector<LogQueryEntry> vecRecords;
  for (std::size_t offset = 0; offset + sizeof(LogQueryEntry) <= size; offset += sizeof(LogQueryEntry)) {
    LogQueryEntry stEntry;
    std::memcpy(&stEntry, pData + offset, sizeof stEntry);
    // Small classes and known codes come up often enough to reach every branch.
    if ((stEntry.m_dwMajorType & 0x100) != 0) stEntry.m_dwMajorType %= 10;
    if ((stEntry.m_dwMinorType & 0x100) != 0)
      stEntry.m_dwMinorType = NvrConfig::LogEventTable()[stEntry.m_dwMinorType % NvrConfig::kLogEventCount].dwCode;
    vecRecords.push_back(stEntry);
  }
  const NvrConfig::TextLookup fnText = [](const char* pszKey) { return std::string(pszKey); };
  std::size_t total = 0;
  for (const LogQueryEntry& stEntry : vecRecords) {
    total += NvrConfig::HtmlEscaped(NvrConfig::FormatLogDetail(stEntry, fnText)).size();
    total += NvrConfig::LogTimeText(stEntry).size();
  }
  const std::string strRaw(reinterpret_cast<const char*>(pData), size);
  total += NvrConfig::HtmlEscaped(strRaw).size();
  volatile std::size_t sink = total;
  (void)sink;
  return 0;
}
