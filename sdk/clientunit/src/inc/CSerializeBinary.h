#pragma once

// The binary serialiser: walks a position through a caller's buffer, writing (mode 2) or reading
// (mode 1) each field an object lists. 16- and 32-bit integers are big-endian unless the byte
// order is 2 (little-endian, the classic media session); fixed arrays carry a leading 32-bit
// element count unless the count prefix is off. Every step checks that its bytes lie inside the
// buffer (in 64-bit arithmetic); a step that does not fit is logged and moves nothing.
//
//   SerializeObject::CSerializeBinary binary;
//   binary.Initialize(CSerializeBinary::eModeEncode, acBytes, sizeof(acBytes));
//   header.SerializeEntry(binary);          // binary.GetPosition() bytes written
//
// A failed read leaves the field as it was; callers judge a decoded object by its own checks
// (magic, version, length) or by Failed(), which counts failed steps since Initialize.

#include <cstddef>
#include <cstdint>

#include "ISerializeBinaryObject.h"

namespace SerializeObject {

class CSerializeBinary {
 public:
  enum eMode { eModeNone = 0, eModeDecode = 1, eModeEncode = 2 };
  enum eByteOrder { eBigEndian = 0, eNetworkOrder = 1, eLittleEndian = 2 };

  CSerializeBinary() = default;
  virtual ~CSerializeBinary();
  CSerializeBinary(const CSerializeBinary&) = delete;
  CSerializeBinary& operator=(const CSerializeBinary&) = delete;

  // 1 for a mode other than 1 or 2, a null buffer or size 0 (nothing changes); else position 0.
  // The settings (count prefix, byte order) are kept.
  int Initialize(int iMode, void* pBuffer, uint32_t dwSize);
  // Copies n bytes to or from the position and advances it; 1 (logged) when the mode is wrong,
  // there is no buffer or the bytes do not fit.
  int Write(uint32_t dwCount, const void* pSource);
  int Read(uint32_t dwCount, void* pDestination);
  int WriteUInt32(uint32_t dwValue);
  int ReadUInt32(uint32_t& dwValue);
  int WriteUInt16(uint16_t wValue);
  int ReadUInt16(uint16_t& wValue);

  CSerializeBinary& operator&(uint8_t& byValue);
  CSerializeBinary& operator&(uint16_t& wValue);
  CSerializeBinary& operator&(uint32_t& dwValue);
  CSerializeBinary& operator&(int32_t& iValue);
  CSerializeBinary& operator&(ISerializeBinaryObject& object);
  // A text of variable length: on the wire its length with the terminator (when the count prefix
  // is on), then the text and its zero byte. Read: a length n checked against the bytes left, then
  // a new block of n + 1 bytes that the member takes over (the holder frees it with delete[]); the
  // block the member pointed to before is not freed, since the member may point at storage it
  // does not own.
  CSerializeBinary& operator&(char*& pszText);

  // Fixed arrays: the optional count prefix N, then each element as a step of its own. The
  // decoder reads the prefix without looking at it and always exactly N elements, so a count
  // from the peer never sizes anything.
  template <std::size_t N>
  CSerializeBinary& operator&(char (&acText)[N]) {
    return Bytes(reinterpret_cast<uint8_t*>(acText), N);
  }
  template <std::size_t N>
  CSerializeBinary& operator&(uint8_t (&abyBytes)[N]) {
    return Bytes(abyBytes, N);
  }
  template <std::size_t N>
  CSerializeBinary& operator&(uint32_t (&adwValues)[N]) {
    return Words(adwValues, N);
  }

  void SetCountPrefix(int iCountPrefix) { m_iCountPrefix = iCountPrefix; }
  int GetCountPrefix() const { return m_iCountPrefix; }
  void SetByteOrder(int iByteOrder) { m_iByteOrder = iByteOrder; }
  int GetByteOrder() const { return m_iByteOrder; }
  // Points the serialiser at a buffer without the checks of Initialize (an owner that manages a
  // header area of its own buffer).
  void SetBuffer(void* pBuffer, uint32_t dwSize, int iMode) {
    m_pBuffer = static_cast<uint8_t*>(pBuffer);
    m_dwSize = dwSize;
    m_dwPosition = 0;
    m_iMode = iMode;
    m_dwFailedSteps = 0;
  }
  void Reset() { SetBuffer(nullptr, 0, eModeNone); }

  uint32_t GetPosition() const { return m_dwPosition; }
  uint32_t GetSize() const { return m_dwSize; }
  int GetMode() const { return m_iMode; }
  const uint8_t* GetBuffer() const { return m_pBuffer; }
  // How many steps failed since Initialize (or SetBuffer).
  uint32_t Failed() const { return m_dwFailedSteps; }

  CSerializeBinary* GetObject() { return this; }

 private:
  bool LittleEndian() const { return m_iByteOrder == eLittleEndian; }
  bool ModeOk();
  CSerializeBinary& Bytes(uint8_t* pBytes, std::size_t count);
  CSerializeBinary& Words(uint32_t* pWords, std::size_t count);

  uint8_t* m_pBuffer = nullptr;
  uint32_t m_dwSize = 0;
  uint32_t m_dwPosition = 0;
  int m_iCountPrefix = 1;
  int m_iByteOrder = eBigEndian;
  int m_iMode = eModeNone;
  uint32_t m_dwFailedSteps = 0;
};

}  // namespace SerializeObject
