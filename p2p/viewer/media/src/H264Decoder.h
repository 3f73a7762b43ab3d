#pragma once

// One libavcodec H.264 decoder for one pane, on one thread, with low delay: each access unit gives
// its picture at once (the camera streams carry no B-frames). Opening and closing take one
// process-wide lock, since libavcodec's codec set-up is not to be run from many threads at once.

#include <cstddef>
#include <cstdint>

extern "C" {
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
}

namespace LumiraView {

class H264Decoder {
 public:
  H264Decoder() = default;
  ~H264Decoder();
  H264Decoder(const H264Decoder&) = delete;
  H264Decoder& operator=(const H264Decoder&) = delete;

  // False with "codec not found" or "could not open codec" on the standard error stream.
  bool open();
  void close();
  bool isOpen() const { return m_pContext != nullptr; }

  // Decodes one access unit. Negative on a decoder error, 1 when a picture came out, else 0.
  int decode(const uint8_t* pData, std::size_t length);
  // The picture of the last decode that gave one (planar YUV 4:2:0).
  const AVFrame* picture() const { return m_pFrame; }
  int width() const;
  int height() const;

 private:
  AVCodecContext* m_pContext = nullptr;
  AVPacket* m_pPacket = nullptr;
  AVFrame* m_pFrame = nullptr;
  AVFrame* m_pScratch = nullptr;
};

}  // namespace LumiraView
