/*
 * Interleaves blocks from several elementary streams into an MPEG program stream. addStream
 * registers a stream and returns the index that queueBlock expects; mux then drains the queues by
 * lowest DTS and emits one buffer per block, made of a pack header, at intervals the system header
 * and stream map, and the PES packets. Block times count 27 MHz ticks, and dividing by 300 gives
 * the 90 kHz units written to the stream. The mux rate starts from the declared bitrates and is
 * corrected from the bytes produced.
 */
#include "PSMuxer.h"

#include <algorithm>

#include "Crc32Mpeg2.h"

namespace LumiraView {
namespace {

// Most significant bit first into a byte vector.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : m_out(out) {}
  // Writes the low bits of value and ignores higher ones, so callers can pass a shifted number
  // unmasked. Nothing else may append to the vector until the bits written add up to whole bytes,
  // because put continues in the last byte.
  void put(int bits, uint64_t value) {
    for (int i = bits - 1; i >= 0; --i) {
      if (m_iBit == 0) m_out.push_back(0);
      if ((value >> i) & 1) m_out.back() |= static_cast<uint8_t>(0x80 >> m_iBit);
      m_iBit = (m_iBit + 1) % 8;
    }
  }

 private:
  std::vector<uint8_t>& m_out;
  int m_iBit = 0;
};

void putStartCode(std::vector<uint8_t>& out, uint8_t byCode) {
  out.insert(out.end(), {0x00, 0x00, 0x01, byCode});
}

void putTimestamp(std::vector<uint8_t>& out, uint8_t byPrefix, int64_t llValue) {
  // Time stamps have 33 bits and wrap after about 26.5 hours. The value is split into 3, 15 and 15
  // bits, each followed by a marker bit: 90000 with prefix 2 becomes 21 00 05 BF 21.
  uint64_t v = static_cast<uint64_t>(llValue) & 0x1FFFFFFFFull;
  out.push_back(static_cast<uint8_t>((byPrefix << 4) | ((v >> 29) & 0x0E) | 1));
  out.push_back(static_cast<uint8_t>(v >> 22));
  out.push_back(static_cast<uint8_t>(((v >> 14) & 0xFE) | 1));
  out.push_back(static_cast<uint8_t>(v >> 7));
  out.push_back(static_cast<uint8_t>(((v << 1) & 0xFE) | 1));
}

// PES packets with these ids carry only a length before the payload, with no flags or time stamps.
bool isShortHeaderStream(uint8_t byId) {
  return byId == 0xB0 || byId == 0xB1 || byId == 0xBC || byId == 0xBE || byId == 0xBF || byId == 0xF2 ||
         byId == 0xF8 || byId == 0xFF;
}

}  // namespace

void PSMuxer::reset() {
  m_dwRateBound = 32'250;
  m_dwMuxRate = 0;
  m_qwRateBytes = 0;
  m_llRateReference = 0;
  m_iAudioBound = 0;
  m_iVideoBound = 0;
  m_byMapVersion = 0;
  m_qwBlocks = 0;
  m_vecStreams.clear();
}

int PSMuxer::addStream(const EsFormat& format) {
  if (static_cast<int>(m_vecStreams.size()) >= kMaxStreams) return -1;
  if (format.category == 2) ++m_iAudioBound;
  if (format.category == 1) ++m_iVideoBound;
  m_dwMuxRate += format.bitrate + 1000;
  // The bound counts units of 400 bits per second, so dividing by 200 reserves twice the declared
  // rate: 4000000 adds 20000.
  m_dwRateBound += (format.bitrate & 0x7FFFFFFFu) / 200;
  // A new stream changes the map, and the new version tells readers so. The field has 5 bits, so
  // 31 is followed by 0.
  m_byMapVersion = (m_byMapVersion + 1) & 0x1F;
  // Indexes start at 1, which keeps them apart from the -1 returned when the muxer is full.
  int index = static_cast<int>(m_vecStreams.size()) + 1;
  m_vecStreams.push_back({index, format, {}});
  return index;
}

bool PSMuxer::queueBlock(int index, std::unique_ptr<PesBlock> pBlock) {
  for (Stream& stream : m_vecStreams) {
    if (stream.index == index) {
      // Blocks must arrive in DTS order within a stream, since mux compares only the front of each
      // queue. With an unknown index the block is freed on return.
      stream.queue.push_back(std::move(pBlock));
      return true;
    }
  }
  return false;
}

void PSMuxer::clear() {
  // Drops waiting blocks but keeps the streams, rates and counters; reset clears those too.
  for (Stream& stream : m_vecStreams) stream.queue.clear();
}

void PSMuxer::writePackHeader(std::vector<uint8_t>& out, int64_t llDts) const {
  putStartCode(out, 0xBA);
  // The clock reference runs kDelayTicks behind the DTS, giving the decoder time to receive the
  // data, and is held at zero for the earliest blocks.
  uint64_t scr = static_cast<uint64_t>(std::max<int64_t>(0, llDts - kDelayTicks) / 300);
  BitWriter bits(out);
  bits.put(2, 1);
  bits.put(3, scr >> 30);
  bits.put(1, 1);
  bits.put(15, scr >> 15);
  bits.put(1, 1);
  bits.put(15, scr);
  bits.put(1, 1);
  // The 27 MHz remainder lost in the division by 300 is not recorded; the extension is zero.
  bits.put(9, 0);
  bits.put(1, 1);
  // Rounded up to units of 400 bits per second: 1001000 becomes 2503.
  bits.put(22, (m_dwMuxRate + 399) / 400);
  bits.put(2, 3);
  bits.put(5, 0x1F);
  bits.put(3, 0);
}

void PSMuxer::writeSystemHeader(std::vector<uint8_t>& out) const {
  // One entry per stream; private stream 1 streams share one entry under 0xBD.
  std::vector<std::pair<uint8_t, const EsFormat*>> vecEntries;
  bool bPrivateWritten = false;
  for (const Stream& stream : m_vecStreams) {
    // For private streams the high byte of streamId is 0xBD and the low byte is the sub-stream
    // number.
    bool bPrivate = (stream.format.streamId >> 8) == 0xBD;
    if (bPrivate && bPrivateWritten) continue;
    bPrivateWritten = bPrivateWritten || bPrivate;
    vecEntries.emplace_back(bPrivate ? 0xBD : static_cast<uint8_t>(stream.format.streamId), &stream.format);
  }
  putStartCode(out, 0xBB);
  // Six fixed bytes and three per entry, so two entries give 12.
  uint16_t headerLength = static_cast<uint16_t>(6 + 3 * vecEntries.size());
  out.push_back(static_cast<uint8_t>(headerLength >> 8));
  out.push_back(static_cast<uint8_t>(headerLength));
  BitWriter bits(out);
  bits.put(1, 1);
  bits.put(22, m_dwRateBound);
  bits.put(1, 1);
  bits.put(6, static_cast<uint64_t>(m_iAudioBound));
  bits.put(1, 0);
  bits.put(1, 0);
  bits.put(1, 0);
  bits.put(1, 0);
  bits.put(1, 1);
  bits.put(5, static_cast<uint64_t>(m_iVideoBound));
  bits.put(1, 1);
  bits.put(7, 0x7F);
  for (const auto& [id, pFormat] : vecEntries) {
    bool bVideo = pFormat->category == 1;
    bits.put(8, id);
    bits.put(2, 3);
    bits.put(1, bVideo ? 1 : 0);
    // The buffer bound counts 1024-byte units for video and 128-byte units for the rest.
    bits.put(13, bVideo ? pFormat->bufferSize / 1024 : pFormat->bufferSize / 128);
  }
}

void PSMuxer::writeStreamMap(std::vector<uint8_t>& out) const {
  // The checksum must start at the map's own start code, as out already holds the headers before
  // it.
  std::size_t start = out.size();
  std::vector<uint8_t> vecEntries;
  for (const Stream& stream : m_vecStreams) {
    vecEntries.push_back(stream.format.streamType);
    vecEntries.push_back(static_cast<uint8_t>(stream.format.streamId));
    if (stream.format.strLanguage.size() == 3) {
      // A three-letter language adds a 6-byte descriptor: tag 10, length 4, the letters and a zero
      // audio type.
      vecEntries.insert(vecEntries.end(), {0x00, 0x06, 10, 4});
      vecEntries.insert(vecEntries.end(), stream.format.strLanguage.begin(), stream.format.strLanguage.end());
      vecEntries.push_back(0);
    } else {
      vecEntries.insert(vecEntries.end(), {0x00, 0x00});
    }
  }
  putStartCode(out, 0xBC);
  // The 10 covers the version and marker bytes, two 2-byte lengths and the 4-byte checksum; two
  // streams without a language give 18.
  uint16_t mapLength = static_cast<uint16_t>(10 + vecEntries.size());
  out.push_back(static_cast<uint8_t>(mapLength >> 8));
  out.push_back(static_cast<uint8_t>(mapLength));
  out.push_back(static_cast<uint8_t>(0x80 | 0x60 | m_byMapVersion));
  out.push_back(0xFF);
  out.insert(out.end(), {0x00, 0x00});
  out.push_back(static_cast<uint8_t>(vecEntries.size() >> 8));
  out.push_back(static_cast<uint8_t>(vecEntries.size()));
  out.insert(out.end(), vecEntries.begin(), vecEntries.end());
  uint32_t crc = crc32Mpeg2(out.data() + start, out.size() - start);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(crc >> shift));
}

void PSMuxer::writePes(std::vector<uint8_t>& out, const Stream& stream, const PesBlock& block) const {
  const EsFormat& format = stream.format;
  bool bPrivate = (format.streamId >> 8) == 0xBD;
  uint8_t byStreamId = bPrivate ? 0xBD : static_cast<uint8_t>(format.streamId);
  uint8_t bySubStream = static_cast<uint8_t>(format.streamId);
  // Private data begins with its sub-stream number; ids 0x80 to 0x8F add three zero bytes.
  std::size_t extraBytes = bPrivate ? ((bySubStream >= 0x80 && bySubStream <= 0x8F) ? 4 : 1) : 0;
  std::size_t offset = 0;
  bool bFirst = true;
  // The body runs at least once, so an empty block still yields a packet.
  do {
    std::size_t piece = std::min(kMaxPesPayload, block.vecBytes.size() - offset);
    putStartCode(out, byStreamId);
    if (isShortHeaderStream(byStreamId)) {
      out.push_back(static_cast<uint8_t>(piece >> 8));
      out.push_back(static_cast<uint8_t>(piece));
    } else {
      // Only the first piece of a split block carries time stamps; zero leaves them out of the
      // others.
      int64_t llPts = bFirst ? block.llPts / 300 : 0;
      int64_t llDts = bFirst ? block.llDts / 300 : 0;
      int flags = 0;
      int headerData = 0;
      if (llPts > 0) {
        // Equal stamps are written once, except for video whose tag is not "mpgv", which keeps
        // both.
        bool bPtsOnly = llDts <= 0 || (llPts == llDts && (format.category != 1 || format.strCodecTag == "mpgv"));
        flags = bPtsOnly ? 2 : 3;
        headerData = bPtsOnly ? 5 : 10;
      }
      // Counts everything after the length field: 1000 video bytes with both stamps give 1000 + 3
      // + 10 = 1013.
      std::size_t pesLength = piece + extraBytes + 3 + static_cast<std::size_t>(headerData);
      out.push_back(static_cast<uint8_t>(pesLength >> 8));
      out.push_back(static_cast<uint8_t>(pesLength));
      out.push_back(0x80);
      out.push_back(static_cast<uint8_t>(flags << 6));
      out.push_back(static_cast<uint8_t>(headerData));
      if (flags == 2) putTimestamp(out, 0x2, llPts);
      if (flags == 3) {
        putTimestamp(out, 0x3, llPts);
        putTimestamp(out, 0x1, llDts);
      }
      if (bPrivate) {
        out.push_back(bySubStream);
        if (extraBytes == 4) out.insert(out.end(), {0, 0, 0});
      }
    }
    out.insert(out.end(), block.vecBytes.begin() + static_cast<std::ptrdiff_t>(offset),
               block.vecBytes.begin() + static_cast<std::ptrdiff_t>(offset + piece));
    offset += piece;
    bFirst = false;
  } while (offset < block.vecBytes.size());
}

void PSMuxer::mux(std::vector<std::vector<uint8_t>>& output) {
  while (true) {
    Stream* pNext = nullptr;
    for (Stream& stream : m_vecStreams) {
      if (stream.queue.empty()) continue;
      // On equal DTS the stream added first wins.
      if (pNext == nullptr || stream.queue.front()->llDts < pNext->queue.front()->llDts) pNext = &stream;
    }
    if (pNext == nullptr) return;
    std::unique_ptr<PesBlock> pBlock = std::move(pNext->queue.front());
    pNext->queue.pop_front();
    int64_t d = pBlock->llDts;
    if (m_qwRateBytes > 0 && d - m_llRateReference > 27'000'000) {
      // The factor is 8 bits times 27000000 ticks. 1000000 bytes over 54000000 ticks measure
      // 4000000 bits per second; averaged with a rate of 2000000 that gives 3000000.
      uint64_t rate = m_qwRateBytes * 216'000'000ull / static_cast<uint64_t>(d - m_llRateReference);
      m_dwMuxRate = static_cast<uint32_t>((m_dwMuxRate + rate) / 2);
      m_qwRateBytes = 0;
      m_llRateReference = d;
    } else if (m_qwRateBytes == 0) {
      m_llRateReference = d;
    }
    std::vector<uint8_t> out;
    // Written after the rate update, so this pack already announces the new rate.
    writePackHeader(out, d);
    // True for the first block after reset too, so the stream opens with both tables.
    if (m_qwBlocks % kSystemHeaderInterval == 0) {
      writeSystemHeader(out);
      writeStreamMap(out);
    }
    writePes(out, *pNext, *pBlock);
    m_qwRateBytes += out.size();
    ++m_qwBlocks;
    output.push_back(std::move(out));
  }
}

}  // namespace LumiraView
