#pragma once

// Names and texts the pages write into the blocks' fixed fields. Every text of the control is
// UTF-8; 16-bit fields take UTF-16. A text longer than its field is cut at a character boundary,
// never inside one, and always ends with a zero.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace NvrConfig {

// UTF-8 as UTF-16; a byte that starts no valid character becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view strText);

// The longest start of the text that takes at most nBytes bytes and ends on a character boundary.
std::string CutUtf8(const std::string& strText, std::size_t nBytes);

// How many bytes the text takes in the device's code page (GBK); -1 when a character has no form
// there.
int32_t GbkByteCount(const std::string& strText);

// Clears the field and copies the text into it (cut to leave the terminating zero).
void StoreUtf8Field(char* pField, std::size_t nSize, const std::string& strText);
void StoreUtf16Field(char16_t* pField, std::size_t nUnits, const std::string& strText);

}  // namespace NvrConfig
