#pragma once

// Parsing a text with TinyXML so that no input makes the parser read past its end.
//
// TinyXML takes a zero-terminated text but does not always stop at the zero: in UTF-8 mode it
// steps over a character by the length its lead byte announces (up to 4 bytes, whether or not the
// zero lies inside), and its entity check looks a few bytes ahead ("&#x"). A text that ends inside
// such a character or entity is then read beyond its last byte, into whatever memory follows (a
// heap overflow when the text is a buffer of its exact length). The parser therefore gets a copy
// followed by enough zero bytes that every such step lands on one of them, and it stops there.

#include <tinyxml.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace TinyXmlText {

// More than the longest step past a zero: a 4-byte lead byte just before it, then a look-ahead.
inline constexpr std::size_t kZeroPadding = 16;

// The text as TinyXML reads it: up to its first zero byte, then the zero bytes of the padding.
inline std::string Padded(std::string_view text) {
  const std::size_t nZero = text.find('\0');
  if (nZero != std::string_view::npos) text = text.substr(0, nZero);
  std::string strPadded;
  strPadded.reserve(text.size() + kZeroPadding);
  strPadded.append(text.data(), text.size());
  strPadded.append(kZeroPadding, '\0');
  return strPadded;
}

// The text with every byte that is not part of a well-formed UTF-8 character replaced by U+FFFD.
// In UTF-8 mode TinyXML steps over as many bytes as a lead byte announces, whatever they are: a
// stray lead byte swallows the quote, "&" or "<" after it, so that such a text reads differently
// from the one TinyXML writes back of it. The replaced text reads the same after a rewrite.
inline std::string WithValidUtf8(std::string_view text) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  std::string strOut;
  strOut.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t nLength = 0;
    unsigned char cLow = 0x80;  // the range of the second byte, narrowed where the first says so
    unsigned char cHigh = 0xBF;
    if (c < 0x80) {
      nLength = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      nLength = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      nLength = 3;
      if (c == 0xE0) cLow = 0xA0;   // no overlong form
      if (c == 0xED) cHigh = 0x9F;  // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
      nLength = 4;
      if (c == 0xF0) cLow = 0x90;
      if (c == 0xF4) cHigh = 0x8F;  // nothing above U+10FFFF
    }
    bool bValid = nLength > 0 && i + nLength <= text.size();
    for (std::size_t k = 1; bValid && k < nLength; ++k) {
      const auto cNext = static_cast<unsigned char>(text[i + k]);
      bValid = k == 1 ? cNext >= cLow && cNext <= cHigh : cNext >= 0x80 && cNext <= 0xBF;
    }
    if (bValid) {
      strOut.append(text.data() + i, nLength);
      i += nLength;
    } else {
      strOut += kReplacement;
      ++i;
    }
  }
  return strOut;
}

// Parses the text into the document; true when it parsed without an error.
inline bool Parse(TiXmlDocument& document, std::string_view text, TiXmlEncoding eEncoding) {
  const std::string strPadded = Padded(text);
  document.Parse(strPadded.c_str(), nullptr, eEncoding);
  return !document.Error();
}

}  // namespace TinyXmlText
