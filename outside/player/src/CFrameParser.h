#pragma once

#include <cstddef>
#include <cstdint>

#include "MediaStreamFormat.h"

namespace MP4Play {

// What the parser found at the front of a run of stream bytes.
enum class eParsedKind {
  NeedMore,    // the front unit is not complete yet; nothing to consume
  Garbage,     // bytes that belong to no unit: consume them
  FileHeader,  // a StreamFileHeader (19 bytes)
  Frame,       // a StreamFrameHeader and its body
};

struct tagParsedUnit {
  eParsedKind eKind = eParsedKind::NeedMore;
  std::size_t nBytes = 0;  // bytes to consume: the whole unit, or the garbage
  MediaStreamFormat::StreamFrameHeader frameHeader;  // Frame
  MediaStreamFormat::StreamFileHeader fileHeader;    // FileHeader
};

// Finds the units of the media stream format in untrusted bytes. A frame header is refused (and
// the search for the next magic 00 00 01 C6 or 00 00 01 C7 goes on behind its magic) when its
// length is beyond the largest frame the port can hold, or when its length is wrong: the bytes
// behind the claimed end do not begin the next unit while a plausible unit begins inside the
// claimed body (a frame cut short by a lost packet, with the next frame behind it). A frame
// whose body holds no such unit is taken even when junk follows it. While a frame's body is
// still arriving the same look inside it ends the wait early, so a false header with a large
// length cannot hold a live stream back. The parser keeps no state: the caller hands it the
// unconsumed bytes again after each step, so input may be cut anywhere.
class CFrameParser {
 public:
  explicit CFrameParser(uint32_t maxBodyBytes) : m_maxBodyBytes(maxBodyBytes) {}

  // `isEndOfInput`: no more bytes will follow (the end of a file): an incomplete unit at the
  // front is garbage then, not NeedMore.
  tagParsedUnit Next(const uint8_t* pData, std::size_t size, bool isEndOfInput) const;

  // Offset of the first magic at or after `from`, or `size` when none starts there. A magic
  // whose last bytes lie beyond `size` is not found; the caller keeps the last 3 bytes.
  static std::size_t FindMagic(const uint8_t* pData, std::size_t size, std::size_t from);

  // True when the bytes at p begin a unit (a possibly incomplete magic counts when it is cut off
  // by `size`).
  static bool StartsUnit(const uint8_t* pData, std::size_t size);

  // True when a plausible unit begins at a magic in [from, to): a file header, or a frame header
  // with a length below maxBodyBytes whose end (when it lies within `size`) begins a unit or is
  // the end of the bytes.
  static bool HasUnitInside(const uint8_t* pData, std::size_t size, std::size_t from,
                            std::size_t to, uint32_t maxBodyBytes);

 private:
  uint32_t m_maxBodyBytes;
};

}  // namespace MP4Play
