/*
 * Carries a block of raw bytes as Base64 text in one XML attribute. For sending, Write encodes the
 * bytes into the text buffer and Serialize hands that text to the element; for receiving,
 * Serialize fills the buffer through CTextBinding and ReadAttribute, and Read decodes it. These
 * steps share m_pszText, a zero-terminated text that ReallocBuffer creates and ReserveText
 * enlarges up to kTextBufferSize. SetCaption must name the attribute before Serialize is called.
 */
#include "CSerializeXMLBinaryBuffer.h"

#include <cstring>
#include <new>
#include <string>

#include "CSerializeXML.h"
#include "ISerializeXMLAttribute.h"
#include "SdkLog.h"
#include "tinyxml.h"

namespace SerializeObject {

namespace {

// A character's position is its 6-bit value, and Value is the inverse, so the two must change
// together.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Full groups of four characters per line: 19 x 4 = 76 characters, then CR LF.
constexpr uint32_t kGroupsPerLine = 19;

// Characters outside the alphabet count as 0.
unsigned Value(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a' + 26);
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0' + 52);
  if (c == '+') return 62;
  if (c == '/') return 63;
  return 0;
}

}  // namespace

CSerializeXMLBinaryBuffer::~CSerializeXMLBinaryBuffer() { delete[] m_pszText; }

int CSerializeXMLBinaryBuffer::SetCaption(const char* pszCaption) {
  if (pszCaption == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  // Only the pointer is kept, so the caption's text has to stay alive as long as this object uses
  // it.
  m_pszBlockCaption = pszCaption;
  return 0;
}

int CSerializeXMLBinaryBuffer::GetCaption(const char*& pszCaption) const {
  pszCaption = m_pszBlockCaption;
  return 0;
}

// Throws the old text away and starts again with an empty one. After a failure the pointer is null
// and the capacity 0, which the other methods take as having no buffer.
int CSerializeXMLBinaryBuffer::ReallocBuffer() {
  delete[] m_pszText;
  m_pszText = nullptr;
  m_dwTextCapacity = 0;
  try {
    m_pszText = new (std::nothrow) char[kFirstTextBufferSize];
  } catch (...) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (m_pszText == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_dwTextCapacity = kFirstTextBufferSize;
  m_pszText[0] = '\0';
  return 0;
}

// dwBytes includes the terminating zero. The old buffer is released only after the copy, so a
// failed allocation leaves the present text usable. A capacity of 1000 with 3500 bytes wanted goes
// over 2000 to 4000.
int CSerializeXMLBinaryBuffer::ReserveText(uint32_t dwBytes) {
  if (dwBytes > kTextBufferSize) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (m_pszText == nullptr && ReallocBuffer() != 0) return 1;
  if (dwBytes <= m_dwTextCapacity) return 0;
  // Doubling keeps a text read in steps from copying itself over and over.
  uint64_t capacity = m_dwTextCapacity;
  while (capacity < dwBytes) capacity *= 2;
  // Capping cannot make the buffer too small, because dwBytes was checked against the same limit.
  if (capacity > kTextBufferSize) capacity = kTextBufferSize;
  char* pszLarger = new (std::nothrow) char[capacity];
  if (pszLarger == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  std::memcpy(pszLarger, m_pszText, m_dwTextCapacity);
  delete[] m_pszText;
  m_pszText = pszLarger;
  m_dwTextCapacity = static_cast<uint32_t>(capacity);
  return 0;
}

// Each three bytes form a 24-bit number that is cut into four 6-bit values: 01 02 03 gives 0, 16,
// 8, 3, which is "AQID". A line break follows each 19 groups, that is 57 source bytes, even when
// no more text comes after it.
void CSerializeXMLBinaryBuffer::EncodeBase64(const unsigned char* pSource, uint32_t dwCount,
                                             std::string& strOut) {
  strOut.clear();
  uint32_t dwGroups = dwCount / 3;
  strOut.reserve(static_cast<std::size_t>(dwGroups + 1) * 4 + (dwGroups / kGroupsPerLine) * 2);
  uint32_t i = 0;
  for (uint32_t dwGroup = 1; dwGroup <= dwGroups; ++dwGroup, i += 3) {
    uint32_t v = (pSource[i] << 16) | (pSource[i + 1] << 8) | pSource[i + 2];
    strOut.push_back(kAlphabet[(v >> 18) & 63]);
    strOut.push_back(kAlphabet[(v >> 12) & 63]);
    strOut.push_back(kAlphabet[(v >> 6) & 63]);
    strOut.push_back(kAlphabet[v & 63]);
    if (dwGroup % kGroupsPerLine == 0) strOut.append("\r\n");
  }
  uint32_t dwRest = dwCount - i;
  if (dwRest == 0) return;
  // One or two bytes are left over and the missing ones count as zero: 01 becomes "AQ==" and 01 02
  // becomes "AQI=".
  uint32_t v = pSource[i] << 16;
  if (dwRest == 2) v |= pSource[i + 1] << 8;
  strOut.push_back(kAlphabet[(v >> 18) & 63]);
  strOut.push_back(kAlphabet[(v >> 12) & 63]);
  strOut.push_back(dwRest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
  strOut.push_back('=');
}

// With a null destination the bytes are only counted, which lets Read learn the size before it
// writes. Line breaks are skipped between groups, not inside one.
uint64_t CSerializeXMLBinaryBuffer::DecodeBase64(const char* pszText, uint64_t length,
                                                 unsigned char* pDestination) {
  uint64_t count = 0;
  uint64_t i = 0;
  while (i < length) {
    char c = pszText[i];
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    // A group cut short by the end of the text gives the bytes its characters hold, instead of
    // reading past the text.
    uint64_t available = length - i < 4 ? length - i : 4;
    // A single last character holds 6 bits, less than a byte, and yields nothing.
    if (available < 2) break;
    char ac[4] = {pszText[i], pszText[i + 1], available > 2 ? pszText[i + 2] : '=',
                  available > 3 ? pszText[i + 3] : '='};
    uint32_t v = (Value(ac[0]) << 18) | (Value(ac[1]) << 12) | (Value(ac[2]) << 6) | Value(ac[3]);
    // The padding tells how many bytes are real: "AQI=" gives 0x010200, of which only 01 and 02
    // are kept. A group cut to "AQI" was filled up with "=" above and gives the same.
    unsigned bytes = ac[2] == '=' ? 1 : (ac[3] == '=' ? 2 : 3);
    if (pDestination != nullptr) {
      pDestination[count] = static_cast<unsigned char>(v >> 16);
      if (bytes > 1) pDestination[count + 1] = static_cast<unsigned char>(v >> 8);
      if (bytes > 2) pDestination[count + 2] = static_cast<unsigned char>(v);
    }
    count += bytes;
    i += available;
  }
  return count;
}

int CSerializeXMLBinaryBuffer::Write(const void* pSource, uint32_t dwCount) {
  if (dwCount > kMaxBlockSize) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (m_pszText == nullptr && ReallocBuffer() != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  std::string strText;
  if (pSource != nullptr) {
    EncodeBase64(static_cast<const unsigned char*>(pSource), dwCount, strText);
  }
  // A null source or a count of 0 leaves strText empty; the call is then refused and the buffer
  // keeps the text it had.
  if (strText.empty()) {
    SDK_LOG_FAILED();
    return 1;
  }
  // The largest block's text (717,448 characters) fits the largest buffer.
  if (ReserveText(static_cast<uint32_t>(strText.size() + 1)) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  std::memcpy(m_pszText, strText.c_str(), strText.size() + 1);
  return 0;
}

// Decodes twice, first to measure and then to store, so a refused block leaves the destination
// untouched. dwCount is set only on success.
int CSerializeXMLBinaryBuffer::Read(void* pDestination, uint32_t dwCapacity,
                                    uint32_t& dwCount) const {
  if (m_pszText == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  uint64_t length = std::strlen(m_pszText);
  uint64_t count = DecodeBase64(m_pszText, length, nullptr);
  if (count == 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  // The text buffer can hold more than a caller's block: a longer block is refused, not cut.
  if (count > dwCapacity || pDestination == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  DecodeBase64(m_pszText, length, static_cast<unsigned char*>(pDestination));
  dwCount = static_cast<uint32_t>(count);
  return 0;
}

// Both sides need a buffer already. The search for the end stops at the other's capacity less one,
// so an unterminated text is not read past its buffer.
int CSerializeXMLBinaryBuffer::CopyText(const CSerializeXMLBinaryBuffer& other) {
  if (m_pszText == nullptr || other.m_pszText == nullptr) return 1;
  if (m_pszText == other.m_pszText) return 0;
  const std::size_t length = strnlen(other.m_pszText, other.m_dwTextCapacity - 1);
  if (ReserveText(static_cast<uint32_t>(length + 1)) != 0) return 1;
  std::memcpy(m_pszText, other.m_pszText, length);
  m_pszText[length] = '\0';
  return 0;
}

// The block's attribute: written from the text buffer, read through ReadAttribute so that the
// buffer grows to the text it receives.
class CSerializeXMLBinaryBuffer::CTextBinding : public ISerializeXMLAttribute {
 public:
  explicit CTextBinding(CSerializeXMLBinaryBuffer& block) : m_block(block) {}

  int Write(TiXmlElement* pElement, const CXmlTextCodec&) override {
    pElement->SetAttribute(m_block.m_pszBlockCaption,
                           m_block.m_pszText != nullptr ? m_block.m_pszText : "");
    return 0;
  }
  int Read(const TiXmlElement* pElement, const CXmlTextCodec&) override {
    const char* pszText = pElement->Attribute(m_block.m_pszBlockCaption);
    // A missing attribute leaves the text buffer as it was.
    if (pszText == nullptr) return 1;
    return m_block.ReadAttribute(pszText);
  }

 private:
  // Held by reference because Read fills the block itself; the binding must not outlive it.
  CSerializeXMLBinaryBuffer& m_block;
};

int CSerializeXMLBinaryBuffer::ReadAttribute(const char* pszText) {
  // The Base64 text is ASCII and passes through unconverted; a text longer than the largest
  // buffer is cut to it, which the block's owner sees as a buffer filled to the last byte.
  const std::size_t length = strnlen(pszText, kTextBufferSize - 1);
  // The cut above keeps length + 1 within kTextBufferSize, so only a failed allocation can make
  // this fail.
  if (ReserveText(static_cast<uint32_t>(length + 1)) != 0) return 1;
  std::memcpy(m_pszText, pszText, length);
  m_pszText[length] = '\0';
  return 0;
}

// Decoding creates the text buffer if there is none, since the incoming text needs a place;
// encoding requires one to exist already. The binding's own result is not passed on, so 0 says
// only that the attribute was tried.
int CSerializeXMLBinaryBuffer::Serialize(CSerializeXML& xml) {
  if (m_pszBlockCaption == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (xml.IsDecoding()) {
    if (m_pszText == nullptr && ReallocBuffer() != 0) {
      SDK_LOG_FAILED();
      return 1;
    }
  } else if (!xml.IsEncoding() || m_pszText == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  CTextBinding binding(*this);
  xml.Serialize(binding);
  return 0;
}

}  // namespace SerializeObject
