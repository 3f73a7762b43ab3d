/*
 * Moves integers, text and arrays into or out of a caller's buffer, with one operator & for both
 * directions: the mode given to Initialize decides which way the bytes go. The typed operators
 * pass through the 16-bit and 32-bit helpers or go straight to Write and Read, which check the
 * range and advance the shared position. Operators return the object for chaining, so a failed
 * step shows in m_dwFailedSteps and not in a result. Initialize has to come before the first
 * operator.
 */
#include "CSerializeBinary.h"

#include <cstring>
#include <new>

#include "SdkLog.h"

namespace SerializeObject {

CSerializeBinary::~CSerializeBinary() { Reset(); }

// Bad arguments leave the earlier buffer and mode in place, since SetBuffer runs only after the
// checks.
int CSerializeBinary::Initialize(int iMode, void* pBuffer, uint32_t dwSize) {
  if ((iMode != eModeDecode && iMode != eModeEncode) || pBuffer == nullptr || dwSize == 0) {
    return 1;
  }
  SetBuffer(pBuffer, dwSize, iMode);
  return 0;
}

// The end position is summed in 64 bits so that a large count cannot wrap: at position 8, a count
// of 0xFFFFFFFC would give 4 in 32 bits and pass. A refused write copies nothing and does not move
// the position.
int CSerializeBinary::Write(uint32_t dwCount, const void* pSource) {
  if ((m_iMode != eModeDecode && m_iMode != eModeEncode) || m_pBuffer == nullptr ||
      m_dwSize == 0 || static_cast<uint64_t>(m_dwPosition) + dwCount > m_dwSize ||
      (pSource == nullptr && dwCount > 0)) {
    ++m_dwFailedSteps;
    SDK_LOG_FAILED();
    return 1;
  }
  // memcpy must not be given a null pointer even for zero bytes, and a null source is accepted
  // when dwCount is 0.
  if (dwCount > 0) std::memcpy(m_pBuffer + m_dwPosition, pSource, dwCount);
  m_dwPosition += dwCount;
  return 0;
}

int CSerializeBinary::Read(uint32_t dwCount, void* pDestination) {
  if ((m_iMode != eModeDecode && m_iMode != eModeEncode) || m_pBuffer == nullptr ||
      m_dwSize == 0 || static_cast<uint64_t>(m_dwPosition) + dwCount > m_dwSize ||
      (pDestination == nullptr && dwCount > 0)) {
    ++m_dwFailedSteps;
    SDK_LOG_FAILED();
    return 1;
  }
  if (dwCount > 0) std::memcpy(pDestination, m_pBuffer + m_dwPosition, dwCount);
  m_dwPosition += dwCount;
  return 0;
}

// Shifts pick the bytes, so the host's own byte order plays no part: 0x12345678 goes out as 78 56
// 34 12 when LittleEndian() holds, otherwise as 12 34 56 78.
int CSerializeBinary::WriteUInt32(uint32_t dwValue) {
  uint8_t aby[4];
  if (LittleEndian()) {
    aby[0] = static_cast<uint8_t>(dwValue);
    aby[1] = static_cast<uint8_t>(dwValue >> 8);
    aby[2] = static_cast<uint8_t>(dwValue >> 16);
    aby[3] = static_cast<uint8_t>(dwValue >> 24);
  } else {
    aby[0] = static_cast<uint8_t>(dwValue >> 24);
    aby[1] = static_cast<uint8_t>(dwValue >> 16);
    aby[2] = static_cast<uint8_t>(dwValue >> 8);
    aby[3] = static_cast<uint8_t>(dwValue);
  }
  return Write(4, aby);
}

// dwValue is assigned only after all four bytes have arrived, so a failed read leaves the caller's
// value as it was.
int CSerializeBinary::ReadUInt32(uint32_t& dwValue) {
  uint8_t aby[4];
  if (Read(4, aby) != 0) return 1;
  if (LittleEndian()) {
    dwValue = static_cast<uint32_t>(aby[0]) | (static_cast<uint32_t>(aby[1]) << 8) |
              (static_cast<uint32_t>(aby[2]) << 16) | (static_cast<uint32_t>(aby[3]) << 24);
  } else {
    dwValue = (static_cast<uint32_t>(aby[0]) << 24) | (static_cast<uint32_t>(aby[1]) << 16) |
              (static_cast<uint32_t>(aby[2]) << 8) | static_cast<uint32_t>(aby[3]);
  }
  return 0;
}

int CSerializeBinary::WriteUInt16(uint16_t wValue) {
  uint8_t aby[2];
  if (LittleEndian()) {
    aby[0] = static_cast<uint8_t>(wValue);
    aby[1] = static_cast<uint8_t>(wValue >> 8);
  } else {
    aby[0] = static_cast<uint8_t>(wValue >> 8);
    aby[1] = static_cast<uint8_t>(wValue);
  }
  return Write(2, aby);
}

int CSerializeBinary::ReadUInt16(uint16_t& wValue) {
  uint8_t aby[2];
  if (Read(2, aby) != 0) return 1;
  wValue = LittleEndian() ? static_cast<uint16_t>(aby[0] | (aby[1] << 8))
                          : static_cast<uint16_t>((aby[0] << 8) | aby[1]);
  return 0;
}

bool CSerializeBinary::ModeOk() {
  if (m_iMode == eModeDecode || m_iMode == eModeEncode) return true;
  ++m_dwFailedSteps;
  SDK_LOG_WORD_AS("SerializeObject::CSerializeBinary::operator &", "Failed");
  return false;
}

CSerializeBinary& CSerializeBinary::operator&(uint8_t& byValue) {
  if (!ModeOk()) return *this;
  if (m_iMode == eModeEncode) {
    Write(1, &byValue);
  } else {
    Read(1, &byValue);
  }
  return *this;
}

CSerializeBinary& CSerializeBinary::operator&(uint16_t& wValue) {
  if (!ModeOk()) return *this;
  if (m_iMode == eModeEncode) {
    WriteUInt16(wValue);
  } else {
    ReadUInt16(wValue);
  }
  return *this;
}

CSerializeBinary& CSerializeBinary::operator&(uint32_t& dwValue) {
  if (!ModeOk()) return *this;
  if (m_iMode == eModeEncode) {
    WriteUInt32(dwValue);
  } else {
    ReadUInt32(dwValue);
  }
  return *this;
}

CSerializeBinary& CSerializeBinary::operator&(int32_t& iValue) {
  // Starting from the present value matters when decoding fails: dwValue is then untouched and
  // iValue gets its old value back.
  uint32_t dwValue = static_cast<uint32_t>(iValue);
  *this & dwValue;
  iValue = static_cast<int32_t>(dwValue);
  return *this;
}

CSerializeBinary& CSerializeBinary::operator&(ISerializeBinaryObject& object) {
  if (!ModeOk()) return *this;
  object.SerializeEntry(*this);
  return *this;
}

// The length on the wire includes the terminating zero: with the prefix on, "abc" goes out as 4
// and four bytes. Decoded text is a new[] block that pszText then points to, so its holder must
// release it with delete[].
CSerializeBinary& CSerializeBinary::operator&(char*& pszText) {
  if (!ModeOk()) return *this;
  if (m_iMode == eModeEncode) {
    // A member without text goes out as the empty text.
    const char* pszSource = pszText != nullptr ? pszText : "";
    std::size_t length = std::strlen(pszSource) + 1;
    if (length > UINT32_MAX) {
      ++m_dwFailedSteps;
      SDK_LOG_FAILED();
      return *this;
    }
    if (m_iCountPrefix != 0 && WriteUInt32(static_cast<uint32_t>(length)) != 0) return *this;
    Write(static_cast<uint32_t>(length), pszSource);
    return *this;
  }
  // Remembered so that a refused text can be rewound to before its four length bytes.
  uint32_t dwStart = m_dwPosition;
  uint32_t dwLength = 0;
  if (ReadUInt32(dwLength) != 0) return *this;
  // The peer's length is checked against the bytes left before anything is allocated.
  if (static_cast<uint64_t>(m_dwPosition) + dwLength > m_dwSize) {
    ++m_dwFailedSteps;
    SDK_LOG_WORD_AS("SerializeObject::CSerializeBinary::Read", "Failed");
    m_dwPosition = dwStart;
    return *this;
  }
  // The extra byte holds a terminator of our own, so text that arrives without one still ends
  // inside the block.
  char* pBlock = new (std::nothrow) char[static_cast<std::size_t>(dwLength) + 1];
  if (pBlock == nullptr) {
    ++m_dwFailedSteps;
    SDK_LOG_FAILED();
    m_dwPosition = dwStart;
    return *this;
  }
  Read(dwLength, pBlock);
  pBlock[dwLength] = '\0';
  pszText = pBlock;
  return *this;
}

// The prefix is read past when decoding and the caller's count rules, so both ends must agree on
// the array size. Bytes move one at a time: ten bytes with room for six and no prefix give six
// copied and four failed steps.
CSerializeBinary& CSerializeBinary::Bytes(uint8_t* pBytes, std::size_t count) {
  if (!ModeOk()) return *this;
  if (m_iMode == eModeEncode) {
    if (m_iCountPrefix != 0) WriteUInt32(static_cast<uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) Write(1, pBytes + i);
  } else {
    uint32_t dwIgnored = 0;
    if (m_iCountPrefix != 0) ReadUInt32(dwIgnored);
    for (std::size_t i = 0; i < count; ++i) Read(1, pBytes + i);
  }
  return *this;
}

CSerializeBinary& CSerializeBinary::Words(uint32_t* pWords, std::size_t count) {
  if (!ModeOk()) return *this;
  if (m_iMode == eModeEncode) {
    if (m_iCountPrefix != 0) WriteUInt32(static_cast<uint32_t>(count));
    // A word that does not fit fails whole and leaves the position alone: with 10 bytes free and
    // no prefix, three words give two written and one failed step.
    for (std::size_t i = 0; i < count; ++i) WriteUInt32(pWords[i]);
  } else {
    uint32_t dwIgnored = 0;
    if (m_iCountPrefix != 0) ReadUInt32(dwIgnored);
    for (std::size_t i = 0; i < count; ++i) ReadUInt32(pWords[i]);
  }
  return *this;
}

}  // namespace SerializeObject
