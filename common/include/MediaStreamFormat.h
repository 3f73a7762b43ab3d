#pragma once

// The suite's one audio and video stream format: a stream or a record file is one 19-byte
// StreamFileHeader followed by frames, each an 18-byte StreamFrameHeader (22 bytes in the extended
// form that video frames of the desktop's P2P path carry) and exactly `length` body bytes.
// All multi-byte fields are little-endian. Encode and decode field by field, never by copying a
// struct, so that the layout does not depend on the compiler.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace MediaStreamFormat {

inline constexpr std::size_t kFileHeaderSize = 19;
inline constexpr std::size_t kFrameHeaderSize = 18;
inline constexpr std::size_t kFrameHeaderExSize = 22;

inline constexpr uint8_t kFileMagic[4] = {0x00, 0x00, 0x01, 0xC6};
inline constexpr uint8_t kFrameMagic[4] = {0x00, 0x00, 0x01, 0xC7};

// Frame kinds (byte 4 of the frame header).
inline constexpr uint8_t kFrameKey = 1;
inline constexpr uint8_t kFramePredicted = 2;
inline constexpr uint8_t kFrameAudio = 8;
inline constexpr uint8_t kFrameFileHeader = 0x80;

// Codec values (byte 13 of the frame header), one table for every writer and reader of the suite.
// Video behind the 22-byte extended header is H.264 (4) or H.265 (5); MPEG-4 part 2 (0) travels
// behind the 18-byte header. Audio travels behind the 18-byte header: 1 is G.726 at 24 kbit/s
// (what the stream-to-AVI writer takes for any audio value but 6), 6 IMA ADPCM, and the G.711 and
// AAC values follow the P2P viewer's numbering.
inline constexpr uint8_t kCodecMpeg4Video = 0;
inline constexpr uint8_t kCodecG726Audio = 1;
inline constexpr uint8_t kCodecH264 = 4;
inline constexpr uint8_t kCodecH265 = 5;
inline constexpr uint8_t kCodecImaAdpcm = 6;
inline constexpr uint8_t kCodecG711ALaw = 102;
inline constexpr uint8_t kCodecG711MuLaw = 103;
inline constexpr uint8_t kCodecAac = 110;

// The fixed file header that the desktop program and the record player always write.
inline constexpr uint8_t kFileHeaderTemplate[kFileHeaderSize] = {
    0x00, 0x00, 0x01, 0xC6, 0x4D, 0x50, 0x47, 0x34, 0x01, 0x00,
    0x19, 0x20, 0xA1, 0x07, 0x00, 0x60, 0x01, 0x20, 0x01};

struct StreamFileHeader {
  char acCodecTag[4] = {'M', 'P', 'G', '4'};
  uint16_t wVersion = 1;
  uint8_t byFrameRate = 25;
  uint32_t dwReserved = 500000;
  uint16_t wWidth = 352;
  uint16_t wHeight = 288;
};

struct StreamFrameHeader {
  uint8_t byFrameType = 0;
  uint32_t dwSourceValue = 0;
  uint32_t dwTimeStamp90kHz = 0;
  uint8_t byCodec = 0;
  uint32_t dwLength = 0;  // body bytes after the 18-byte header (the extended form counts its 4 extra bytes)
};

inline void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint16_t GetLE16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t GetLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void EncodeFileHeader(const StreamFileHeader& h, uint8_t out[kFileHeaderSize]) {
  std::memcpy(out, kFileMagic, 4);
  std::memcpy(out + 4, h.acCodecTag, 4);
  PutLE16(out + 8, h.wVersion);
  out[10] = h.byFrameRate;
  PutLE32(out + 11, h.dwReserved);
  PutLE16(out + 15, h.wWidth);
  PutLE16(out + 17, h.wHeight);
}

// Returns false when the bytes do not start with the file magic.
inline bool DecodeFileHeader(const uint8_t* in, std::size_t size, StreamFileHeader& h) {
  if (size < kFileHeaderSize || std::memcmp(in, kFileMagic, 4) != 0) return false;
  std::memcpy(h.acCodecTag, in + 4, 4);
  h.wVersion = GetLE16(in + 8);
  h.byFrameRate = in[10];
  h.dwReserved = GetLE32(in + 11);
  h.wWidth = GetLE16(in + 15);
  h.wHeight = GetLE16(in + 17);
  return true;
}

inline void EncodeFrameHeader(const StreamFrameHeader& h, uint8_t out[kFrameHeaderSize]) {
  std::memcpy(out, kFrameMagic, 4);
  out[4] = h.byFrameType;
  PutLE32(out + 5, h.dwSourceValue);
  PutLE32(out + 9, h.dwTimeStamp90kHz);
  out[13] = h.byCodec;
  PutLE32(out + 14, h.dwLength);
}

// The extended form: the 18 bytes with a length that counts the repeated time stamp, then the time
// stamp again. `payloadLength` is the number of frame bytes after the 22-byte header.
inline void EncodeFrameHeaderEx(StreamFrameHeader h, uint32_t payloadLength,
                                uint8_t out[kFrameHeaderExSize]) {
  h.dwLength = payloadLength + 4;
  EncodeFrameHeader(h, out);
  PutLE32(out + 18, h.dwTimeStamp90kHz);
}

// Returns false when the bytes do not start with the frame magic.
inline bool DecodeFrameHeader(const uint8_t* in, std::size_t size, StreamFrameHeader& h) {
  if (size < kFrameHeaderSize || std::memcmp(in, kFrameMagic, 4) != 0) return false;
  h.byFrameType = in[4];
  h.dwSourceValue = GetLE32(in + 5);
  h.dwTimeStamp90kHz = GetLE32(in + 9);
  h.byCodec = in[13];
  h.dwLength = GetLE32(in + 14);
  return true;
}

inline bool IsVideoFrame(uint8_t byFrameType) {
  return byFrameType == kFrameKey || byFrameType == kFramePredicted;
}

}  // namespace MediaStreamFormat
