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

// Parses the text into the document; true when it parsed without an error.
inline bool Parse(TiXmlDocument& document, std::string_view text, TiXmlEncoding eEncoding) {
  const std::string strPadded = Padded(text);
  document.Parse(strPadded.c_str(), nullptr, eEncoding);
  return !document.Error();
}

}  // namespace TinyXmlText
