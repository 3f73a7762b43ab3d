#include "CFrameParser.h"

#include <cstring>

namespace MP4Play {

namespace {

constexpr uint8_t kFileMagicByte = 0xC6;
constexpr uint8_t kFrameMagicByte = 0xC7;

bool IsMagicAt(const uint8_t* p) {
  return p[0] == 0x00 && p[1] == 0x00 && p[2] == 0x01 &&
         (p[3] == kFileMagicByte || p[3] == kFrameMagicByte);
}

}  // namespace

std::size_t CFrameParser::FindMagic(const uint8_t* pData, std::size_t size, std::size_t from) {
  if (size < 4) return size;
  // memchr for the 0x01 finds candidates quickly inside large garbage runs.
  std::size_t at = from + 2;
  while (at + 1 < size) {
    const void* pHit = std::memchr(pData + at, 0x01, size - 1 - at);
    if (pHit == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const uint8_t*>(pHit) - pData);
    if (IsMagicAt(pData + at - 2)) return at - 2;
    ++at;
  }
  return size;
}

bool CFrameParser::StartsUnit(const uint8_t* pData, std::size_t size) {
  static constexpr uint8_t kPrefix[3] = {0x00, 0x00, 0x01};
  const std::size_t compared = size < 3 ? size : 3;
  if (std::memcmp(pData, kPrefix, compared) != 0) return false;
  return size < 4 || pData[3] == kFileMagicByte || pData[3] == kFrameMagicByte;
}

bool CFrameParser::HasUnitInside(const uint8_t* pData, std::size_t size, std::size_t from,
                                 std::size_t to, uint32_t maxBodyBytes) {
  using namespace MediaStreamFormat;
  // Magics that begin before `to` count even when they reach past it.
  const std::size_t searched = to + 3 < size ? to + 3 : size;
  for (std::size_t at = FindMagic(pData, searched, from); at < to && at < searched;
       at = FindMagic(pData, searched, at + 1)) {
    if (pData[at + 3] == kFileMagicByte) {
      if (size - at >= kFileHeaderSize) return true;
      continue;
    }
    if (size - at < kFrameHeaderSize) continue;
    const uint64_t bodyBytes = GetLE32(pData + at + 14);
    if (bodyBytes > maxBodyBytes) continue;
    const uint64_t end = at + kFrameHeaderSize + bodyBytes;
    if (end >= size || StartsUnit(pData + end, size - static_cast<std::size_t>(end))) return true;
  }
  return false;
}

tagParsedUnit CFrameParser::Next(const uint8_t* pData, std::size_t size, bool isEndOfInput) const {
  using namespace MediaStreamFormat;
  tagParsedUnit unit;
  if (size == 0) return unit;

  const std::size_t magicAt = FindMagic(pData, size, 0);
  if (magicAt > 0) {
    // Garbage in front. Without a magic, keep the last 3 bytes: they may begin one.
    const std::size_t keep = (magicAt == size && !isEndOfInput) ? (size < 3 ? size : 3) : 0;
    unit.eKind = eParsedKind::Garbage;
    unit.nBytes = magicAt - (magicAt == size ? keep : 0);
    if (unit.nBytes == 0) unit.eKind = eParsedKind::NeedMore;
    return unit;
  }

  const auto incomplete = [&](std::size_t available) {
    tagParsedUnit result;
    if (isEndOfInput) {
      result.eKind = eParsedKind::Garbage;
      result.nBytes = available;
    }
    return result;
  };
  // Skipping the magic alone makes the next search start inside the refused unit, so a real
  // frame hidden behind a bad header is still found.
  const auto refuse = [] {
    tagParsedUnit result;
    result.eKind = eParsedKind::Garbage;
    result.nBytes = 4;
    return result;
  };

  uint64_t unitBytes = kFileHeaderSize;
  if (pData[3] == kFrameMagicByte) {
    if (size < kFrameHeaderSize) return incomplete(size);
    DecodeFrameHeader(pData, size, unit.frameHeader);
    if (unit.frameHeader.dwLength > m_maxBodyBytes) return refuse();
    unitBytes = kFrameHeaderSize + static_cast<uint64_t>(unit.frameHeader.dwLength);
  }
  if (size < unitBytes) {
    if (isEndOfInput) return refuse();
    // Waiting for the rest of the body is pointless when another unit has begun inside it.
    if (HasUnitInside(pData, size, 4, size, m_maxBodyBytes)) return refuse();
    return incomplete(size);
  }
  const std::size_t after = static_cast<std::size_t>(unitBytes);
  if (size > after) {
    const std::size_t rest = size - after;
    const bool mayBeginUnit = StartsUnit(pData + after, rest);
    // One to three bytes of what may be the next magic: wait for the fourth to tell.
    if (mayBeginUnit && rest < 4 && !isEndOfInput) return incomplete(size);
    if (!(mayBeginUnit && rest >= 4) && HasUnitInside(pData, size, 4, after, m_maxBodyBytes)) {
      return refuse();
    }
  }
  if (pData[3] == kFileMagicByte) {
    DecodeFileHeader(pData, size, unit.fileHeader);
    unit.eKind = eParsedKind::FileHeader;
    unit.nBytes = kFileHeaderSize;
    return unit;
  }
  unit.eKind = eParsedKind::Frame;
  unit.nBytes = after;
  return unit;
}

}  // namespace MP4Play
