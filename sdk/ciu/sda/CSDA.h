#pragma once

// The AVI writer's stream parser: it takes MediaStreamFormat data (a 19-byte StreamFileHeader,
// then frames behind their 18-byte headers) in pieces of any size, finds the file header and the
// frames, and queues a packet for the file header and for each frame of a kind the writer takes.
// Frames of other kinds, and frames larger than the parser can ever hold, cost their 18-byte
// header: the search for the next frame header goes on behind it.
//
// The writer's index lock serialises every call.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "CGrowingBuffer.h"
#include "CPacketList.h"

namespace SDA {

class CSDA {
 public:
  // The input buffer; a capacity asked above it is held to it. The buffer starts at
  // kFirstBufferBytes (or the capacity, when that is smaller) and grows with the bytes that wait
  // in it, up to the capacity: most frames are far smaller than the largest one it can hold.
  static constexpr uint32_t kBufferBytes = 1024000;
  static constexpr uint32_t kFirstBufferBytes = 0x8000;

  // dwLimit: what the capacity is held to; a writer whose frames may be larger (a download of
  // 4K key frames) gives more than the buffer size, and the buffer then grows up to it.
  explicit CSDA(uint32_t dwCapacity, uint32_t dwLimit = kBufferBytes);

  // Appends a piece and queues the packets it completes: 1, or 0 when refused (an empty piece, a
  // piece that would fill the buffer past the capacity, more than 60 packets waiting), in which
  // case nothing of it is kept.
  int InputData(const uint8_t* pbyData, std::size_t nLength);

  CPacketList& Packets() { return m_cPackets; }
  // The stream's codec mode, set by the first video frame queued whose codec the writer knows:
  // kCodecModeUnknown, 0 (MPEG-4 video, codec byte 0: no AVI is written) or 1 (codec bytes 1, 3
  // and 4 written as H.264, codec byte 5 as H.265).
  static constexpr int32_t kCodecModeUnknown = 0xFF;
  int32_t CodecMode() const { return m_nCodecMode; }
  // In codec mode 1, the fourcc of the video that set it ("H264" or "HEVC").
  const char* VideoFourcc() const { return m_pszVideoFourcc; }
  uint32_t Capacity() const { return m_dwCapacity; }
  std::size_t Buffered() const { return m_nBuffered; }

 private:
  // The packets the buffered bytes complete; what is left stays at the buffer's start.
  void Parse();
  void Drop(std::size_t nBytes);

  uint32_t m_dwCapacity;
  // Only the m_nBuffered bytes written from the input are read.
  CGrowingBuffer m_cBuffer;
  std::size_t m_nBuffered = 0;
  bool m_bHeaderDone = false;  // the file header was taken, or the stream starts without one
  // Only video frames decide it: audio codec bytes are another numbering.
  int32_t m_nCodecMode = kCodecModeUnknown;
  const char* m_pszVideoFourcc = nullptr;
  CPacketList m_cPackets;
};

// The AVI fourcc under which video of the codec byte is written as it is: "H264" for 1, 3 and 4,
// "HEVC" for 5; null for a codec the writer cannot name in a file.
const char* AviFourccOfVideoCodec(uint8_t byCodec);

// The packet kind of a frame type (its low 7 bits), or -1 for a type the writer does not take.
int32_t PacketKindOf(uint8_t byFrameType);

}  // namespace SDA
