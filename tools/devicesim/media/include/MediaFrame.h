#pragma once

// One frame as the virtual device sends it: the frame header bytes followed by the payload, and
// what a caller needs beside the bytes (wall-clock time, kind, codec).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "MediaStreamFormat.h"

namespace DeviceSimMedia {

struct MediaFrame {
  uint8_t byFrameType = 0;  // MediaStreamFormat::kFrameKey, kFramePredicted or kFrameAudio
  uint8_t byCodec = 0;
  uint64_t qwTimeMs = 0;  // wall-clock time of the frame, milliseconds since 1970 (UTC)
  uint32_t dwTimeStamp90kHz = 0;
  uint32_t dwSourceValue = 0;
  // 22 bytes (extended form) for video, 18 for audio.
  uint8_t abyHeader[MediaStreamFormat::kFrameHeaderExSize] = {};
  uint32_t dwHeaderSize = 0;
  // The payload: H.264 Annex B for video, coded audio for audio. It stays valid until the next call
  // that fills this frame on the same source or reader, or until that object is destroyed.
  const uint8_t* pbyPayload = nullptr;
  uint32_t dwPayloadSize = 0;

  bool IsVideo() const { return MediaStreamFormat::IsVideoFrame(byFrameType); }
  bool IsKeyFrame() const { return byFrameType == MediaStreamFormat::kFrameKey; }
  std::size_t Size() const { return std::size_t{dwHeaderSize} + dwPayloadSize; }
  // Appends the header and the payload, the bytes on the wire or in a record file.
  void AppendTo(std::vector<uint8_t>& vecOut) const {
    vecOut.insert(vecOut.end(), abyHeader, abyHeader + dwHeaderSize);
    if (dwPayloadSize != 0) vecOut.insert(vecOut.end(), pbyPayload, pbyPayload + dwPayloadSize);
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> vecBytes;
    vecBytes.reserve(Size());
    AppendTo(vecBytes);
    return vecBytes;
  }
};

}  // namespace DeviceSimMedia
