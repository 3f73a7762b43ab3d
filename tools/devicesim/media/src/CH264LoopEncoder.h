#pragma once

// Encodes one loop of the test pattern with libavcodec's libx264: constrained baseline (CAVLC, no
// B-frames, one reference picture, one slice per picture), an IDR picture with SPS and PPS in front
// every key-frame interval, Annex B, constant frame rate in the VUI. The encoder runs with a fixed
// number of threads so that a loop encoded again after the cache dropped it has the same bytes
// (record-file sizes and key-frame offsets computed earlier stay right).

#include <cstdint>
#include <memory>
#include <string>

#include "CEncodedLoop.h"
#include "VideoLoopKey.h"

namespace DeviceSimMedia {

class CH264LoopEncoder {
 public:
  // Threads one encoding uses at most (fewer on a smaller machine).
  static constexpr uint32_t kMaxThreads = 4;

  // Null with the reason when libx264 is missing or fails, or when it placed a key frame off the
  // key-frame grid (the replay and the record index depend on that grid).
  static std::shared_ptr<const CEncodedLoop> Encode(const VideoLoopKey& key, std::string& strError);
};

}  // namespace DeviceSimMedia
