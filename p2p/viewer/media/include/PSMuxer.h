#pragma once

// The MPEG-2 program stream muxer: a pack header before every block (one block per frame), a
// system header and a program stream map every 300 blocks, PES packets of at most 65,500 payload
// bytes. Time stamps are 27 MHz ticks; the SCR runs 200 ms behind the DTS.

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace LumiraView {

struct EsFormat {
  int32_t category = 0;        // 1 video, 2 audio
  std::string strCodecTag;     // four characters
  uint32_t bitrate = 0;
  uint32_t streamId = 0;       // private stream 1: 0xBD00 | sub-stream id
  uint8_t streamType = 0;
  uint32_t bufferSize = 0;
  std::string strLanguage;     // empty: no language descriptor
};

struct PesBlock {
  std::vector<uint8_t> vecBytes;
  int32_t medium = 0;  // 1 video, 2 audio
  bool bKey = false;
  uint64_t qwTimeUs = 0;
  int64_t llDts = 0;   // 27 MHz
  int64_t llPts = 0;
};

class PSMuxer {
 public:
  static constexpr int64_t kDelayTicks = 5'400'000;
  static constexpr std::size_t kMaxPesPayload = 65'500;
  static constexpr int kMaxStreams = 7;
  static constexpr uint64_t kSystemHeaderInterval = 300;

  void reset();
  // The 1-based index of the new stream, or -1 when 7 streams are there already.
  int addStream(const EsFormat& format);
  bool queueBlock(int index, std::unique_ptr<PesBlock> pBlock);
  // Muxes every queued block, lowest DTS first; one output block per input block.
  void mux(std::vector<std::vector<uint8_t>>& output);
  void clear();

  uint32_t muxRate() const { return m_dwMuxRate; }
  uint64_t blockCount() const { return m_qwBlocks; }

 private:
  struct Stream {
    int index;
    EsFormat format;
    std::deque<std::unique_ptr<PesBlock>> queue;
  };
  void writePackHeader(std::vector<uint8_t>& out, int64_t llDts) const;
  void writeSystemHeader(std::vector<uint8_t>& out) const;
  void writeStreamMap(std::vector<uint8_t>& out) const;
  void writePes(std::vector<uint8_t>& out, const Stream& stream, const PesBlock& block) const;

  uint32_t m_dwRateBound = 32'250;
  uint32_t m_dwMuxRate = 0;
  uint64_t m_qwRateBytes = 0;
  int64_t m_llRateReference = 0;
  int m_iAudioBound = 0;
  int m_iVideoBound = 0;
  uint8_t m_byMapVersion = 0;
  uint64_t m_qwBlocks = 0;
  std::list<Stream> m_vecStreams;  // a list: streams hold queues of owned blocks
};

}  // namespace LumiraView
