/*
 * Converts motion detection cells between numbers and a text with one character per cell; the base
 * element moves that text.
 */
#include "CPacketMotion.h"

#include <cstring>

#include "CSerializeXML.h"

namespace CmdPacket {

namespace {

// A cell's value travels as one character counted from the digit zero.
constexpr unsigned char kCellCharacterBase = '0';

}  // namespace

int CPacketMotion::Serialize(SerializeObject::CSerializeXML& xml) {
  if (xml.IsDecoding()) {
    // Emptied first, so a missing attribute decodes no cells.
    m_acScopeText[0] = '\0';
    TCfgElement::Serialize(xml);
    std::size_t length = std::strlen(m_acScopeText);
    for (std::size_t k = 0; k < length; ++k) {
      // The character '5' has code 53; less 48 for '0', the cell becomes 5.
      m_record.MotionScope[k] =
          static_cast<uint8_t>(static_cast<unsigned char>(m_acScopeText[k]) - kCellCharacterBase);
    }
    return 0;
  }
  if (xml.IsEncoding() && m_record.Valid == 1) {
    for (std::size_t k = 0; k < kCellCount; ++k) {
      m_acScopeText[k] = static_cast<char>(m_record.MotionScope[k] + kCellCharacterBase);
    }
    m_acScopeText[kCellCount] = '\0';
  }
  return TCfgElement::Serialize(xml);
}

}  // namespace CmdPacket
