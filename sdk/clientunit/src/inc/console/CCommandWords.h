#pragma once

// The words of a console command line: a space, a comma, "(" and ")" end a word; a ";" is dropped
// without ending it; each word is trimmed of white space and empty words are not kept. At most
// 11 words are taken; a longer word keeps its first 63 characters.

#include <cstddef>
#include <cstdint>

namespace CommandRPC {

class CCommandWords {
 public:
  static constexpr uint32_t kMaxWords = 11;
  static constexpr std::size_t kWordSize = 64;

  // Cuts the text (null: no words). The count of words taken.
  uint32_t Cut(const char* pszText);

  uint32_t Count() const { return m_dwCount; }
  const char* Word(uint32_t dwIndex) const { return dwIndex < m_dwCount ? m_aacWord[dwIndex] : ""; }
  // The word as a decimal number; 0 for a word that is none.
  long Number(uint32_t dwIndex) const;
  double Real(uint32_t dwIndex) const;

 private:
  uint32_t m_dwCount = 0;
  char m_aacWord[kMaxWords][kWordSize] = {};
};

}  // namespace CommandRPC
