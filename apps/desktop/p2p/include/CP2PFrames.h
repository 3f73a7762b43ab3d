#pragma once

// The frames the P2P listeners make of the library's media, in the program's stream format: a video
// frame behind the 22-byte extended header (n bytes give n + 22 with length n + 4), audio behind
// the 18-byte header (frame type 8, codec 1). Time stamps are in 90 kHz ticks (ms x 90, modulo
// 2^32).

#include <cstdint>
#include <vector>

namespace Orvane {
namespace P2PFrames {

inline constexpr uint8_t kAudioCodec = 1;
inline constexpr uint32_t kAudioBlockBytes = 320;
// 40 ms of audio in 90 kHz ticks.
inline constexpr uint32_t kAudioBlockTicks = 3600;
// The video codec tag of the stream information that makes video frames codec 5.
inline constexpr uint32_t kCodecTagH265 = 0x56565268;
// The longest frame accepted from the library: the player's stream buffer, less the header.
inline constexpr uint32_t kMaxFrameBytes = 8192000 - 22;

inline uint32_t TimeStamp90kHz(uint32_t dwTimeMs) { return dwTimeMs * 90u; }

// True for a length of 1 to kMaxFrameBytes (checked before any frame is built).
inline bool IsAcceptableLength(int32_t nLength) {
  return nLength > 0 && static_cast<uint32_t>(nLength) <= kMaxFrameBytes;
}

// The header and the n bytes; the frame type 1 key frame, 2 other.
void BuildVideo(std::vector<uint8_t>& vecOut, const uint8_t* pbyData, uint32_t dwLength,
                uint8_t byFrameType, uint32_t dwSourceValue, uint32_t dwTimeStamp, uint8_t byCodec);
void BuildAudio(std::vector<uint8_t>& vecOut, const uint8_t* pbyData, uint32_t dwLength,
                uint32_t dwSourceValue, uint32_t dwTimeStamp);

}  // namespace P2PFrames
}  // namespace Orvane
