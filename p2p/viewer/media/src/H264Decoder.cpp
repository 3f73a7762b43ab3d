/*
 * Turns H.264 data into pictures with one libavcodec decoder per object. open sets up the context,
 * packet and frames and must succeed before decode, which feeds one buffer and leaves the newest
 * picture in m_pFrame; close releases everything and is also run by open and the destructor. One
 * mutex shared by all decoders serialises setup and release, but decode does not take it.
 */
#include "H264Decoder.h"

#include <cstdio>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace LumiraView {
namespace {

std::mutex& decoderOpenMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

H264Decoder::~H264Decoder() { close(); }

bool H264Decoder::open() {
  // Runs before the lock below, because close locks the same non-recursive mutex and would
  // deadlock.
  close();
  std::lock_guard<std::mutex> lock(decoderOpenMutex());
  const AVCodec* pCodec = avcodec_find_decoder(AV_CODEC_ID_H264);
  if (pCodec == nullptr) {
    std::fprintf(stderr, "codec not found\n");
    return false;
  }
  m_pContext = avcodec_alloc_context3(pCodec);
  m_pPacket = av_packet_alloc();
  m_pFrame = av_frame_alloc();
  m_pScratch = av_frame_alloc();
  if (m_pContext != nullptr) {
    // One thread per decoder: the pool's workers are the decoding threads, and frame threads
    // would hold pictures back.
    m_pContext->thread_count = 1;
    m_pContext->flags |= AV_CODEC_FLAG_LOW_DELAY;
  }
  if (m_pContext == nullptr || m_pPacket == nullptr || m_pFrame == nullptr || m_pScratch == nullptr ||
      avcodec_open2(m_pContext, pCodec, nullptr) < 0) {
    std::fprintf(stderr, "could not open codec\n");
    avcodec_free_context(&m_pContext);
    av_packet_free(&m_pPacket);
    av_frame_free(&m_pFrame);
    av_frame_free(&m_pScratch);
    return false;
  }
  return true;
}

void H264Decoder::close() {
  if (m_pContext == nullptr && m_pPacket == nullptr && m_pFrame == nullptr) return;
  std::lock_guard<std::mutex> lock(decoderOpenMutex());
  avcodec_free_context(&m_pContext);
  av_packet_free(&m_pPacket);
  av_frame_free(&m_pFrame);
  av_frame_free(&m_pScratch);
}

// Returns 1 when a new picture is in m_pFrame, 0 when the decoder needs more data, in which case
// the previous picture stays, and a negative value on failure.
int H264Decoder::decode(const uint8_t* pData, std::size_t length) {
  if (m_pContext == nullptr || pData == nullptr || length == 0 || length > INT32_MAX) return -1;
  m_pPacket->data = const_cast<uint8_t*>(pData);
  m_pPacket->size = static_cast<int>(length);
  int result = avcodec_send_packet(m_pContext, m_pPacket);
  m_pPacket->data = nullptr;
  m_pPacket->size = 0;
  if (result < 0) {
    std::fprintf(stderr, "Error while decoding frame %d\n", 0);
    return result;
  }
  int pictures = 0;
  while (true) {
    // Only the newest picture is kept: a pane shows the latest one.
    // A receive clears its frame before it looks for a picture: receive into a scratch frame.
    result = avcodec_receive_frame(m_pContext, m_pScratch);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) break;
    if (result < 0) {
      std::fprintf(stderr, "Error while decoding frame %d\n", 0);
      return result;
    }
    // The old picture's buffers are released first; the move then hands over the reference without
    // copying pixels.
    av_frame_unref(m_pFrame);
    av_frame_move_ref(m_pFrame, m_pScratch);
    pictures = 1;
  }
  return pictures;
}

// Both sizes are 0 while no decoder is open.
int H264Decoder::width() const { return m_pContext == nullptr ? 0 : m_pContext->width; }
int H264Decoder::height() const { return m_pContext == nullptr ? 0 : m_pContext->height; }

}  // namespace LumiraView
