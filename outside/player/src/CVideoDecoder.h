#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "CCodecProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace MP4Play {

// One libavcodec video decoder, single-threaded: the port's thread is the decoding thread, and a
// grid of 64 ports must not start 64 thread pools. Runs on the port's thread only.
class CVideoDecoder {
 public:
  CVideoDecoder();
  ~CVideoDecoder();
  CVideoDecoder(const CVideoDecoder&) = delete;
  CVideoDecoder& operator=(const CVideoDecoder&) = delete;

  // Opens the decoder for the codec unless it is open for it already.
  bool Open(eVideoCodec eCodec);
  bool IsOpen() const { return m_pContext != nullptr; }
  eVideoCodec Codec() const { return m_eCodec; }

  // Decodes one access unit; `onPicture` receives each picture it completes (the frame's pts is
  // the `pts` of the unit the picture came from) and may take its references over
  // (av_frame_move_ref). False when the decoder refused the unit.
  bool Decode(const uint8_t* pData, std::size_t size, int64_t pts, bool isKeyFrame,
              const std::function<void(AVFrame*)>& onPicture);
  // Hands out the pictures the decoder still holds back (at the end of the input), then makes it
  // ready for new input.
  void Drain(const std::function<void(AVFrame*)>& onPicture);
  // Forgets the reference pictures (after a seek or a reset of the input).
  void Flush();
  // Skips decoding the pictures that no other picture refers to.
  void SetSkipNonReference(bool skip);
  void Close();

 private:
  AVCodecContext* m_pContext = nullptr;
  AVPacket* m_pPacket = nullptr;
  // The input buffer handed to the decoder with each unit, used again once the decoder has let
  // go of it, so that a unit costs no allocation.
  AVBufferRef* m_pInput = nullptr;
  AVFrame* m_pFrame = nullptr;
  eVideoCodec m_eCodec = eVideoCodec::Unknown;
  bool m_bSkipNonReference = false;
};

}  // namespace MP4Play
