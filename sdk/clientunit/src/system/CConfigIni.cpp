/*
 * Keeps a configuration text as separate lines and looks up values of the form key=value in it.
 * Initialize has to succeed before ReadString can find anything. Both answer 4 for unusable input
 * or a missing text, while ReadString answers 1 when the section, the key or a fitting value is
 * not found.
 */
#include "CConfigIni.h"

#include <cstring>

#include "SdkLog.h"

namespace System {

namespace {

constexpr const char* kSection = "Network";

bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int CConfigIni::Initialize(const char* pszText, uint32_t dwLength) {
  if (pszText == nullptr || dwLength == 0 || pszText[0] == '\0') {
    SDK_LOG_FAILED();
    return 4;
  }
  // The text ends at its length or at its terminator, whichever comes first.
  const char* pEnd = static_cast<const char*>(std::memchr(pszText, '\0', dwLength));
  if (pEnd == nullptr) pEnd = pszText + dwLength;

  std::vector<std::string> lines;
  const char* pLine = pszText;
  while (pLine < pEnd) {
    const char* pNewLine =
        static_cast<const char*>(std::memchr(pLine, '\n', static_cast<std::size_t>(pEnd - pLine)));
    // A last line without "\n" is not kept; an empty line ends the text.
    if (pNewLine == nullptr || pNewLine == pLine) break;
    lines.emplace_back(pLine, pNewLine);
    pLine = pNewLine + 1;
  }
  if (lines.empty()) {
    SDK_LOG_FAILED();
    return 4;
  }
  // Replaced only after a successful split, so a failed call leaves the lines of an earlier one in
  // use.
  m_lines = std::move(lines);
  return 0;
}

int CConfigIni::ReadString(const char* pszKey, char* pszValue, std::size_t valueCapacity) {
  if (pszKey == nullptr || pszValue == nullptr || m_lines.empty()) {
    SDK_LOG_FAILED();
    return 4;
  }
  SdkLogging::CFunctionName function(__PRETTY_FUNCTION__);
  const char* pszFile = SdkLogging::BaseName(__FILE__);

  std::size_t section = 0;
  while (section < m_lines.size() && m_lines[section].find(kSection) == std::string::npos) {
    ++section;
  }
  if (section == m_lines.size()) {
    SdkLog("[Sarvo] %s %s %d tag Non-Exist:%s.\n", pszFile, function.c_str(), __LINE__, kSection);
    return 1;
  }
  // The search starts at the section's own line and runs to the end of the text; a later section
  // header does not stop it. The first line that contains the key decides.
  std::size_t keyLine = section;
  while (keyLine < m_lines.size() && m_lines[keyLine].find(pszKey) == std::string::npos) {
    ++keyLine;
  }
  if (keyLine == m_lines.size()) {
    SdkLog("[Sarvo] %s %s %d name Non-Exist:%s.\n", pszFile, function.c_str(), __LINE__, pszKey);
    return 1;
  }

  // The key is matched as plain text, never used as a format.
  const std::string& line = m_lines[keyLine];
  std::size_t keyLength = std::strlen(pszKey);
  std::size_t begin = keyLength + 1;
  bool bMatched = line.compare(0, keyLength, pszKey) == 0 && line.size() > keyLength &&
                  line[keyLength] == '=';
  if (bMatched) {
    while (begin < line.size() && IsWhiteSpace(line[begin])) ++begin;
    bMatched = begin < line.size();
  }
  if (!bMatched) {
    SdkLog("[Sarvo] %s %s %d value Non-Exist:%s %s.\n", pszFile, function.c_str(), __LINE__,
           kSection, pszKey);
    return 1;
  }
  // For key "Port" and line "Port= 8000\r", begin moves from 5 to 6 and end stops at 10, which
  // leaves "8000" without the carriage return.
  std::size_t end = begin;
  while (end < line.size() && !IsWhiteSpace(line[end])) ++end;
  std::size_t valueLength = end - begin;
  // Refusing a length equal to the capacity keeps room for the terminator: "8000" needs 5 bytes.
  if (valueLength > kValueLimit || valueLength >= valueCapacity) {
    SDK_LOG_FAILED();
    return 1;
  }
  std::memcpy(pszValue, line.data() + begin, valueLength);
  pszValue[valueLength] = '\0';
  return 0;
}

}  // namespace System

