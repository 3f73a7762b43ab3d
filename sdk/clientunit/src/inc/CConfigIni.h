#pragma once

// The reader of the INI-style text that a device serves as its configuration page: lines ended by
// "\n", a section line holding "Network", and "key=value" lines below it. Used by one thread at a
// time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace System {

class CConfigIni {
 public:
  // The longest value ReadString gives, in characters.
  static constexpr std::size_t kValueLimit = 1023;

  // Cuts the first dwLength bytes of pszText (or up to its terminator) into lines. A line ends at
  // "\n" and keeps everything before it ("\r" included); reading stops at the first empty line or
  // at a last line without "\n", which is not kept. 0; 4 ("Failed") for a null or empty text or
  // when no line was found, with the lines read before left as they were.
  int Initialize(const char* pszText, uint32_t dwLength);

  // Finds the first line containing "Network", then from that line on the first line containing
  // pszKey, which must begin with pszKey and "="; the value is the word after the "=" (leading
  // white space skipped, up to the next white space, "\r" included). The value and its terminator
  // are copied to pszValue, which has room for valueCapacity bytes. 0; 4 ("Failed") for a null key
  // or output or no lines; 1 when the section, the key or the value is not there (each with its
  // line) or the value does not fit ("Failed").
  int ReadString(const char* pszKey, char* pszValue, std::size_t valueCapacity);

 private:
  std::vector<std::string> m_lines;
};

}  // namespace System
