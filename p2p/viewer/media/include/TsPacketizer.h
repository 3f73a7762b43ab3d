#pragma once

// Prepares a frame for a transport-stream recorder: time stamp in 90 kHz ticks, the frame
// information record on video key frames, and the frame's packets from the muxer.

#include <memory>
#include <string>
#include <vector>

#include "AVData.h"
#include "TSMuxer.h"

namespace LumiraView {

class TsPacketizer {
 public:
  static constexpr uint16_t kTransportStreamId = 256;
  static constexpr uint16_t kProgramNumber = 4096;
  // Room for 11,029 packets.
  static constexpr std::size_t kPacketBufferBytes = 2'073'600;

  explicit TsPacketizer(std::string strServiceText = "TS stream") : m_strServiceText(std::move(strServiceText)) {}

  // 0 with `out` pointing at the packets (payloadKind 2, valid until the next conversion); -58
  // for a codec that is not muxed or a frame too large for the packet buffer.
  int32_t convert(const AVData& frame, AVData& out);

  static uint64_t toNinetyKilohertz(uint64_t qwMicroseconds) {
    return static_cast<uint64_t>(static_cast<double>(qwMicroseconds) / 1'000'000.0 * 90'000.0);
  }

 private:
  std::string m_strServiceText;
  std::unique_ptr<TSMuxer> m_pMuxer;
  std::vector<uint8_t> m_vecPackets;
  uint8_t m_abyFrameInfo[32] = {};
};

}  // namespace LumiraView
