/*
 * Manages the bytes and descriptions of two frame records, AVData and MediaSample, either of which
 * can own a heap buffer or merely point at a caller's bytes. AVData tells the two apart by a
 * capacity above zero, MediaSample by a separate flag, and each release() frees only owned memory.
 * Owned bytes come from allocate() followed by copyData(), borrowed ones from setData(). Between
 * records, assign() and describeSample() borrow the source's bytes while clone() copies them.
 */
#include "AVData.h"

#include <cstring>
#include <new>

namespace LumiraView {

AVData::AVData() = default;

AVData::~AVData() { release(); }

void AVData::release() {
  if (m_dwCapacity > 0) delete[] m_pData;
  m_pData = nullptr;
  m_dwLength = 0;
  m_dwCapacity = 0;
}

// Refuses when a buffer is already owned, but a borrowed pointer is simply replaced, since its
// capacity is 0.
bool AVData::allocate(uint32_t n) {
  if (m_dwCapacity > 0 || n == 0) return false;
  uint8_t* pBuffer = new (std::nothrow) uint8_t[n];
  if (pBuffer == nullptr) return false;
  m_pData = pBuffer;
  m_dwCapacity = n;
  m_dwLength = 0;
  return true;
}

bool AVData::copyData(const uint8_t* pBytes, uint32_t n) {
  if (pBytes == nullptr || m_dwCapacity == 0 || n > m_dwCapacity) return false;
  // memmove allows the source to overlap this buffer, for example when bytes are shifted within
  // it.
  std::memmove(m_pData, pBytes, n);
  m_dwLength = n;
  return true;
}

bool AVData::setData(const uint8_t* pBytes, uint32_t n) {
  if (pBytes == nullptr) return false;
  // Attaching bytes to a record that owns a buffer frees that buffer: it would be lost otherwise.
  release();
  // Capacity stays 0 after release(), which marks the bytes as borrowed: they must outlive their
  // use here, and copyData() refuses to write to them.
  m_pData = const_cast<uint8_t*>(pBytes);
  m_dwLength = n;
  return true;
}

void AVData::copyDescription(const AVData& other) {
  // An id that is too long is skipped, so the previous one stays.
  if (std::strlen(other.m_szSourceId) <= kSourceIdChars) {
    std::memcpy(m_szSourceId, other.m_szSourceId, sizeof m_szSourceId);
  }
  payloadKind = other.payloadKind;
  mediaType = other.mediaType;
  codecId = other.codecId;
  sourceChannel = other.sourceChannel;
  sourceWord = other.sourceWord;
  frameKind = other.frameKind;
  timestamp = other.timestamp;
  formatRate = other.formatRate;
  frameInfoFlag = other.frameInfoFlag;
  width = other.width;
  height = other.height;
  auxA = other.auxA;
  frameRate = other.frameRate;
  discontinuity = other.discontinuity;
  auxB = other.auxB;
  auxC = other.auxC;
  auxD = other.auxD;
  m_byPrivateLength = other.m_byPrivateLength;
  m_pPrivateData = other.m_pPrivateData;
}

void AVData::assign(const AVData& other) {
  if (&other == this) return;
  copyDescription(other);
  // Borrows even when the other record owns its buffer, so that record must keep it alive.
  if (other.m_pData != nullptr && other.m_dwLength > 0) setData(other.m_pData, other.m_dwLength);
}

bool AVData::clone(const AVData& other) {
  if (&other == this) return true;
  copyDescription(other);
  if (other.m_pData == nullptr || other.m_dwLength == 0) return true;
  // An owned buffer is reused when large enough: with capacity 1,000, a 600-byte frame fits, while
  // 1,500 bytes force a new buffer. A borrowing record has capacity 0 and so allocates for its
  // first copy.
  if (m_dwCapacity < other.m_dwLength) {
    release();
    if (!allocate(other.m_dwLength)) return false;
  }
  return copyData(other.m_pData, other.m_dwLength);
}

bool AVData::setSourceId(const char* pszText) {
  if (pszText == nullptr) return false;
  std::size_t length = std::strlen(pszText);
  if (length > kSourceIdChars) return false;
  std::memcpy(m_szSourceId, pszText, length + 1);
  return true;
}

void MediaSample::release() {
  if (m_bOwned) delete[] m_pData;
  m_pData = nullptr;
  m_dwLength = 0;
  m_dwCapacity = 0;
  m_bOwned = false;
}

bool MediaSample::allocate(uint32_t n) {
  // Stricter than AVData: a borrowed pointer also blocks allocation until release().
  if (m_pData != nullptr || n == 0) return false;
  uint8_t* pBuffer = new (std::nothrow) uint8_t[n];
  if (pBuffer == nullptr) return false;
  m_pData = pBuffer;
  m_dwCapacity = n;
  m_dwLength = 0;
  m_bOwned = true;
  return true;
}

int32_t MediaSample::copyData(const uint8_t* pBytes, uint32_t n) {
  if (pBytes == nullptr || !m_bOwned || n > m_dwCapacity) return 0;
  std::memmove(m_pData, pBytes, n);
  m_dwLength = n;
  return 1;
}

bool MediaSample::setData(const uint8_t* pBytes, uint32_t n) {
  if (pBytes == nullptr) return false;
  // As for AVData: an owned buffer would be lost, so it is freed first.
  release();
  m_pData = const_cast<uint8_t*>(pBytes);
  m_dwLength = n;
  return true;
}

bool MediaSample::setSourceId(const char* pszText) {
  if (pszText == nullptr || std::strlen(pszText) > kSourceIdChars) return false;
  std::memcpy(m_szSourceId, pszText, std::strlen(pszText) + 1);
  return true;
}

// The frame borrows the sample's bytes, so the sample must outlive that use. Fields not assigned
// here, such as auxC and auxD, keep their earlier values in a reused frame.
void describeSample(const MediaSample& sample, AVData& frame) {
  frame.payloadKind = sample.payloadKind;
  frame.mediaType = sample.mediaType;
  frame.sourceChannel = sample.sourceChannel;
  frame.codecId = sample.codecId;
  frame.frameKind = sample.frameKind;
  frame.sourceWord = sample.sourceWord;
  frame.timestamp = sample.timestamp;
  frame.formatRate = sample.formatRate;
  frame.frameRate = sample.frameRate;
  frame.width = sample.width;
  frame.height = sample.height;
  frame.frameInfoFlag = sample.frameInfoFlag;
  frame.auxA = sample.auxA;
  frame.auxB = sample.liveSession;
  frame.setSourceId(sample.sourceId());
  if (sample.data() != nullptr) {
    frame.setData(sample.data(), sample.length());
  } else {
    // Drops bytes left from an earlier sample, which setData() would keep when given null.
    frame.release();
  }
}

}  // namespace LumiraView
