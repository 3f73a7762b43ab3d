#pragma once

// What one stream of the virtual device looks like: picture size, rate, key-frame spacing, bit
// rate, the length of the encoded loop that is replayed, and the audio codec.

#include <cstdint>
#include <string>

#include "VideoLoopKey.h"

namespace DeviceSimMedia {

enum class eStreamKind : uint8_t { Main = 1, Sub = 2 };
enum class eAudioCodec : uint8_t { None = 0, G711ALaw = 1, ImaAdpcm = 2 };

struct MediaSourceSettings {
  // The look that follows the channel: the picture shows "CH" and the channel number.
  static constexpr uint32_t kLookFromChannel = 0xFFFFFFFF;

  uint32_t dwChannel = 0;
  // Which picture the stream shows. Channels given the same look share one encoded loop, which
  // bounds the cache when a device has many channels.
  uint32_t dwLook = kLookFromChannel;
  eStreamKind eKind = eStreamKind::Main;
  uint16_t wWidth = 1280;
  uint16_t wHeight = 720;
  uint8_t byFrameRate = 25;
  uint32_t dwKeyFrameInterval = 50;  // frames
  // Frames of the encoded loop; rounded up to whole key-frame intervals so that every loop boundary
  // falls on a key frame. 250 frames at 25 fps are 10 s.
  uint32_t dwLoopFrames = 250;
  uint32_t dwBitRateBps = 4000000;
  eAudioCodec eAudio = eAudioCodec::G711ALaw;

  // 1280x720 at about 4 Mbit/s, or 1920x1080 at about 8 Mbit/s.
  static MediaSourceSettings MainStream(uint32_t dwChannel, bool bFullHd = false);
  // 640x360 at about 512 kbit/s, or 704x576 at about 768 kbit/s.
  static MediaSourceSettings SubStream(uint32_t dwChannel, bool bD1 = false);

  uint32_t Look() const { return dwLook == kLookFromChannel ? dwChannel : dwLook; }
  uint32_t LoopFrames() const;
  // Milliseconds between video frames; valid settings make this a whole number.
  uint32_t FrameIntervalMs() const { return byFrameRate == 0 ? 0 : 1000u / byFrameRate; }
  VideoLoopKey LoopKey() const;
  // False with a reason for sizes the encoder cannot take (odd, below 16 or above 4096), a frame
  // rate that does not divide a second into whole milliseconds, or a zero interval or bit rate.
  bool IsValid(std::string* pstrReason = nullptr) const;
};

}  // namespace DeviceSimMedia
