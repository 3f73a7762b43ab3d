#pragma once

// The bitmap of a channel or device name as it travels: each byte as two lower-case hexadecimal
// digits in the attribute "Lattice". The bitmap holds ceil(Width / 8) bytes a row and Height rows,
// at most KESTO_CFG_LATTICE_SIZE (720) bytes; what passes that is cut with one log line that names
// the element class.

#include <cstddef>
#include <cstdint>

#include "ClientConfigTypes.h"

namespace CmdPacket {

class CCfgLatticeText {
 public:
  static constexpr std::size_t kLatticeSize = KESTO_CFG_LATTICE_SIZE;
  // A text buffer for reading: one pair more than the bitmap holds, so that a longer text shows
  // (and is cut with the log line) instead of being cut silently by the attribute's width.
  static constexpr std::size_t kTextCapacity = 2 * kLatticeSize + 3;

  // The bytes of the text, two digits each, from byte 0 on; bytes after the text stay as they
  // are. pszClass names the element class in the log line.
  static void Decode(const char* pszText, uint8_t (&abyLattice)[kLatticeSize],
                     const char* pszClass);
  // The text of the bitmap's first ceil(Width / 8) * Height bytes (none when either is 0 or
  // negative) into acText.
  static void Encode(const uint8_t (&abyLattice)[kLatticeSize], int32_t iWidth, int32_t iHeight,
                     char (&acText)[kTextCapacity], const char* pszClass);
};

}  // namespace CmdPacket
