#pragma once

// Turns frames into program-stream blocks: the two fixed streams (H.264 video on 0xE0, audio on
// private stream 1 sub-stream 0x90), time stamps from the first block, video from the first key
// frame on, and the muxer's output.

#include <cstdint>
#include <vector>

#include "AVData.h"
#include "PSMuxer.h"

namespace LumiraView {

class PsPacker {
 public:
  // Resets the muxer and adds the two streams; false when a stream cannot be added.
  bool open();
  void close();
  // Takes one frame (video or audio; others are ignored).
  void feed(const AVData& frame);
  // Muxes what was fed; the number of blocks appended.
  std::size_t run(std::vector<std::vector<uint8_t>>& output);

 private:
  PSMuxer m_muxer;
  int m_iVideoIndex = -1;
  int m_iAudioIndex = -1;
  uint32_t m_dwAudioCounter = 0;
  bool m_bFirstBlock = true;
  uint64_t m_qwTimeBase = 0;
  uint64_t m_qwLastTime = 0;
  bool m_bKeySeen = false;
};

}  // namespace LumiraView
