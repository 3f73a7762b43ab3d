#include "CXmlTextCodec.h"

#include <cerrno>
#include <iconv.h>

namespace SerializeObject {

namespace {

// iconv descriptors keep shift state and are not safe to share between threads: each thread that
// serialises opens its own pair once and keeps it for its lifetime.
class CIconvPair {
 public:
  CIconvPair()
      : m_toGbk(iconv_open("GBK", "UTF-8")), m_fromGbk(iconv_open("UTF-8", "GBK")) {}
  ~CIconvPair() {
    if (m_toGbk != kInvalid) iconv_close(m_toGbk);
    if (m_fromGbk != kInvalid) iconv_close(m_fromGbk);
  }
  CIconvPair(const CIconvPair&) = delete;
  CIconvPair& operator=(const CIconvPair&) = delete;

  static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
  iconv_t m_toGbk;
  iconv_t m_fromGbk;
};

CIconvPair& ThreadIconv() {
  thread_local CIconvPair pair;
  return pair;
}

bool IsAscii(const char* pText, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(pText[i]) >= 0x80) return false;
  }
  return true;
}

// How many bytes the character at p takes, when it cannot be converted: a whole UTF-8 sequence
// or GBK pair becomes one "?", any other byte one "?" of its own.
std::size_t Utf8Skip(const unsigned char* p, std::size_t left) {
  std::size_t need = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC0 ? 2 : 1;
  if (need > left) return 1;
  for (std::size_t i = 1; i < need; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 1;
  }
  return need;
}

std::size_t GbkSkip(const unsigned char* p, std::size_t left) {
  if (p[0] >= 0x81 && p[0] <= 0xFE && left >= 2 && p[1] >= 0x40 && p[1] <= 0xFE && p[1] != 0x7F) {
    return 2;
  }
  return 1;
}

// Converts with one "?" for each character that cannot be converted, then goes on after it.
void Convert(iconv_t descriptor, const char* pText, std::size_t length, std::string& strOut,
             std::size_t (*pfnSkip)(const unsigned char*, std::size_t)) {
  strOut.clear();
  if (descriptor == CIconvPair::kInvalid) {
    strOut.assign(pText, length);
    return;
  }
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  char acChunk[512];
  char* pIn = const_cast<char*>(pText);
  std::size_t inLeft = length;
  while (inLeft > 0) {
    char* pOut = acChunk;
    std::size_t outLeft = sizeof(acChunk);
    std::size_t result = iconv(descriptor, &pIn, &inLeft, &pOut, &outLeft);
    int error = errno;
    strOut.append(acChunk, sizeof(acChunk) - outLeft);
    if (result != static_cast<std::size_t>(-1)) continue;
    if (error == E2BIG) continue;
    // EILSEQ (a byte that is not a character) or EINVAL (text ends inside a character).
    strOut.push_back('?');
    std::size_t skip = pfnSkip(reinterpret_cast<const unsigned char*>(pIn), inLeft);
    pIn += skip;
    inLeft -= skip;
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace

void CXmlTextCodec::ToWire(const char* pszText, std::size_t length, std::string& strOut) const {
  if (m_eWireText == eWireUtf8 || IsAscii(pszText, length)) {
    strOut.assign(pszText, length);
    return;
  }
  Convert(ThreadIconv().m_toGbk, pszText, length, strOut, &Utf8Skip);
}

void CXmlTextCodec::FromWire(const char* pszWire, std::string& strOut) const {
  std::size_t length = std::char_traits<char>::length(pszWire);
  if (m_eWireText == eWireUtf8 || IsAscii(pszWire, length)) {
    strOut.assign(pszWire, length);
    return;
  }
  Convert(ThreadIconv().m_fromGbk, pszWire, length, strOut, &GbkSkip);
}

std::size_t CXmlTextCodec::CutUtf8(const char* pszText, std::size_t length, std::size_t maxBytes) {
  if (length <= maxBytes) return length;
  std::size_t cut = maxBytes;
  // Step back over continuation bytes (10xxxxxx) so that the cut lands before a lead byte.
  while (cut > 0 && (static_cast<unsigned char>(pszText[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace SerializeObject
