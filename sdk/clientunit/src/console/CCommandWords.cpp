/*
 * Cuts a command line into a fixed table of trimmed words, which Number and Real then parse on
 * demand, so Cut has to run first.
 */
#include "CCommandWords.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace CommandRPC {

namespace {

bool EndsWord(char c) { return c == ' ' || c == ',' || c == '(' || c == ')'; }

}  // namespace

uint32_t CCommandWords::Cut(const char* pszText) {
  m_dwCount = 0;
  if (pszText == nullptr) return 0;
  char acWord[1024];
  std::size_t used = 0;
  auto finish = [&] {
    // Trimmed at both ends; an empty word is not kept.
    std::size_t begin = 0;
    std::size_t end = used;
    while (begin < end && std::isspace(static_cast<unsigned char>(acWord[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(acWord[end - 1]))) --end;
    if (end > begin && m_dwCount < kMaxWords) {
      std::size_t length = end - begin;
      if (length > kWordSize - 1) length = kWordSize - 1;
      std::memcpy(m_aacWord[m_dwCount], acWord + begin, length);
      m_aacWord[m_dwCount][length] = '\0';
      ++m_dwCount;
    }
    used = 0;
  };
  // With "play(1, 2);" the brackets, comma and space end words and the semicolon is dropped, which
  // leaves "play", "1" and "2"; the empty words between separators are not counted.
  for (const char* p = pszText; *p != '\0'; ++p) {
    if (EndsWord(*p)) {
      finish();
    } else if (*p != ';' && used < sizeof acWord) {
      acWord[used++] = *p;
    }
  }
  // The text's last word may have no separator behind it, so it is stored here.
  finish();
  return m_dwCount;
}

long CCommandWords::Number(uint32_t dwIndex) const {
  return std::strtol(Word(dwIndex), nullptr, 10);
}

double CCommandWords::Real(uint32_t dwIndex) const { return std::strtod(Word(dwIndex), nullptr); }

}  // namespace CommandRPC
