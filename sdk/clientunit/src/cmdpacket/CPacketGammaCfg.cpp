#include "CPacketGammaCfg.h"

#include <cstring>

#include "CSerializeXML.h"
#include "SdkLog.h"

namespace CmdPacket {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The value of a hexadecimal digit of either case; -1 for any other character.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int CPacketGammaCfg::Serialize(SerializeObject::CSerializeXML& xml) {
  char acText[kTextSize];
  if (xml.IsDecoding()) {
    m_record = GammaCfgStruct{};
    acText[0] = '\0';
    if (xml.Attribute("GammaTbl", acText) != 0) return 0;
    m_record.Valid = 1;
    std::size_t length = std::strlen(acText);
    // Byte i starts at character 3 * i; one digit at the very end still counts.
    for (std::size_t i = 0; i < kTableSize && 3 * i < length; ++i) {
      int iHigh = HexValue(acText[3 * i]);
      if (iHigh < 0) continue;
      int iLow = 3 * i + 1 < length ? HexValue(acText[3 * i + 1]) : -1;
      m_record.GammaTbl[i] = static_cast<uint8_t>(iLow < 0 ? iHigh : iHigh * 16 + iLow);
    }
  } else if (xml.IsEncoding()) {
    if (m_record.Valid != 1) return 0;
    char* p = acText;
    for (std::size_t i = 0; i < kTableSize; ++i) {
      if (i > 0) *p++ = ' ';
      *p++ = kHexDigits[m_record.GammaTbl[i] >> 4];
      *p++ = kHexDigits[m_record.GammaTbl[i] & 0xF];
    }
    *p = '\0';
    xml.Attribute("GammaTbl", acText);
  } else {
    SDK_LOG_FAILED();
  }
  return 0;
}

}  // namespace CmdPacket
