#pragma once

// The two address texts of the user dialog: an e-mail address checked before it is saved and the
// MAC address of a binding turned into its six bytes. Both know ASCII letters and digits only.

#include <cstdint>

namespace NvrConfig {

// An empty text is valid (no address); otherwise local@domain where the local part holds
// letters, digits, '_', '-' and '.' (none of these three first or last) and the domain is
// letters and digits in at least two dot-separated labels.
bool IsValidEmailAddress(const char* pszText);

// "XX:XX:XX:XX:XX:XX" (':' or '-' at positions 2, 5, 8, 11 and 14, mixed allowed) into six bytes.
// The text's hexadecimal letters are turned to upper case in place; on a character that is no
// hexadecimal digit the result is false and the bytes before it are already written.
bool ParseMacAddress(char* pszText, uint8_t abyMac[6]);

}  // namespace NvrConfig
