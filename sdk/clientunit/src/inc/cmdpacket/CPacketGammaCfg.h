#pragma once

// The gamma table: 768 bytes that travel as one text "GammaTbl", each byte two lowercase
// hexadecimal digits, the bytes separated by single spaces (2,303 characters). Decoding takes
// byte i from the digits at character 3 * i, as far as the text goes: a shorter text leaves the
// later bytes 0, and a last group of one digit gives that digit's value.

#include <cstddef>

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketGammaCfg : public TCfgElement<CPacketGammaCfg, GammaCfgStruct> {
 public:
  static constexpr const char* kElementName = "GammaCfg";
  static constexpr std::size_t kTableSize = sizeof(GammaCfgStruct::GammaTbl);
  // Two digits and a space per byte, no space after the last, and the terminator.
  static constexpr std::size_t kTextSize = 3 * kTableSize;

  int Serialize(SerializeObject::CSerializeXML& xml) override;
};

}  // namespace CmdPacket
