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
  std::memmove(m_pData, pBytes, n);
  m_dwLength = n;
  return true;
}

bool AVData::setData(const uint8_t* pBytes, uint32_t n) {
  if (pBytes == nullptr) return false;
  // Attaching bytes to a record that owns a buffer frees that buffer: it would be lost otherwise.
  release();
  m_pData = const_cast<uint8_t*>(pBytes);
  m_dwLength = n;
  return true;
}

void AVData::copyDescription(const AVData& other) {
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
  if (other.m_pData != nullptr && other.m_dwLength > 0) setData(other.m_pData, other.m_dwLength);
}

bool AVData::clone(const AVData& other) {
  if (&other == this) return true;
  copyDescription(other);
  if (other.m_pData == nullptr || other.m_dwLength == 0) return true;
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

}  // namespace LumiraView
