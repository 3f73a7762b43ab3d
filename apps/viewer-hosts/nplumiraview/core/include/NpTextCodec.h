#pragma once

// The plug-in's text conversions between the browser's UTF-8 strings and UTF-16: characters
// beyond the basic multilingual plane travel as surrogate pairs, overlong forms, encoded
// surrogates and values above U+10FFFF are refused, and a lone surrogate is never written.

#include <cstdint>
#include <string>

namespace NpLumiraView {

inline constexpr const char* kIncompleteUtf8 = "incomplete UTF-8 sequence";
inline constexpr const char* kInvalidUtf8 = "invalid UTF-8 sequence";
inline constexpr const char* kNotConvertible = "UTF-8 not convertable to UTF-16";

// False with one of the three messages for input that is not UTF-8.
bool Utf8ToUtf16(const char* pBytes, uint32_t dwCount, std::u16string& strOut, std::string& strError);
// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& strText);

}  // namespace NpLumiraView
