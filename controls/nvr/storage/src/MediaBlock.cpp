/*
 * Describes stream frames as media blocks, tells file headers and key frames by their type bytes,
 * and builds the default file header once from a template.
 */
#include "MediaBlock.h"

#include <cstring>

#include "ClientApiTypes.h"
#include "MediaStreamFormat.h"

namespace NvrStorage {

namespace {

constexpr uint8_t kFileHeaderType = 0x80;
constexpr uint8_t kKeyFrameType = 1;

CachedFileHeader MakeDefaultHeader() {
  CachedFileHeader stHeader;
  std::memcpy(stHeader.abyBytes.data(), MediaStreamFormat::kFileHeaderTemplate,
              MediaStreamFormat::kFileHeaderSize);
  stHeader.nCount = static_cast<int32_t>(MediaStreamFormat::kFileHeaderSize);
  return stHeader;
}

}  // namespace

MediaBlock MediaBlockOf(int32_t hStream, const MediaFrameInformation& stFrame) {
  return MediaBlock{hStream, stFrame.m_pbyData, stFrame.m_dwLength, stFrame.m_dwFrameType};
}

// Just the low byte decides: 0x12380 & 0xFF is 0x80.
bool IsFileHeaderBlock(uint32_t dwFrameType) { return (dwFrameType & 0xFFu) == kFileHeaderType; }

bool IsKeyFrameBlock(const uint8_t* pbyData, uint32_t dwLength) {
  // Five bytes hold the magic and the type byte, whose top bit is ignored: 0x81 counts as 1.
  return pbyData != nullptr && dwLength >= 5 &&
         std::memcmp(pbyData, MediaStreamFormat::kFrameMagic, 4) == 0 &&
         (pbyData[4] & 0x7F) == kKeyFrameType;
}

const CachedFileHeader& DefaultPreviewFileHeader() {
  static const CachedFileHeader s_stHeader = MakeDefaultHeader();
  return s_stHeader;
}

}  // namespace NvrStorage
