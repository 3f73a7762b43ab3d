#include "CVideoDecoder.h"

#include <climits>
#include <cstring>

namespace MP4Play {

namespace {

AVCodecID ToCodecId(eVideoCodec eCodec) {
  switch (eCodec) {
    case eVideoCodec::H264:
      return AV_CODEC_ID_H264;
    case eVideoCodec::Mpeg4:
      return AV_CODEC_ID_MPEG4;
    case eVideoCodec::Hevc:
      return AV_CODEC_ID_HEVC;
    case eVideoCodec::Mjpeg:
      return AV_CODEC_ID_MJPEG;
    case eVideoCodec::Unknown:
      break;
  }
  return AV_CODEC_ID_NONE;
}

}  // namespace

CVideoDecoder::CVideoDecoder() {
  m_pPacket = av_packet_alloc();
  m_pFrame = av_frame_alloc();
}

CVideoDecoder::~CVideoDecoder() {
  Close();
  av_packet_free(&m_pPacket);
  av_buffer_unref(&m_pInput);
  av_frame_free(&m_pFrame);
}

void CVideoDecoder::Close() {
  avcodec_free_context(&m_pContext);
  m_eCodec = eVideoCodec::Unknown;
}

bool CVideoDecoder::Open(eVideoCodec eCodec) {
  if (m_pContext != nullptr && eCodec == m_eCodec) return true;
  Close();
  const AVCodec* pCodec = avcodec_find_decoder(ToCodecId(eCodec));
  if (pCodec == nullptr || m_pPacket == nullptr || m_pFrame == nullptr) return false;
  m_pContext = avcodec_alloc_context3(pCodec);
  if (m_pContext == nullptr) return false;
  m_pContext->thread_count = 1;
  if (m_bSkipNonReference) m_pContext->skip_frame = AVDISCARD_NONREF;
  if (avcodec_open2(m_pContext, pCodec, nullptr) < 0) {
    avcodec_free_context(&m_pContext);
    return false;
  }
  m_eCodec = eCodec;
  return true;
}

void CVideoDecoder::SetSkipNonReference(bool skip) {
  m_bSkipNonReference = skip;
  if (m_pContext != nullptr) m_pContext->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
}

bool CVideoDecoder::Decode(const uint8_t* pData, std::size_t size, int64_t pts, bool isKeyFrame,
                           const std::function<void(AVFrame*)>& onPicture) {
  if (m_pContext == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX / 2)) {
    return false;
  }
  // The bit readers may read past the end: the unit is followed by zeroed padding. The buffer
  // is written only while no one else holds it (the decoder may keep a reference to a unit).
  const std::size_t needed = size + AV_INPUT_BUFFER_PADDING_SIZE;
  if (m_pInput != nullptr &&
      (av_buffer_is_writable(m_pInput) == 0 || m_pInput->size < needed)) {
    av_buffer_unref(&m_pInput);
  }
  if (m_pInput == nullptr) {
    // Room for a somewhat larger unit than this one, so that key frames do not reallocate.
    m_pInput = av_buffer_alloc(needed + needed / 2);
    if (m_pInput == nullptr) return false;
  }
  std::memcpy(m_pInput->data, pData, size);
  std::memset(m_pInput->data + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
  av_packet_unref(m_pPacket);
  m_pPacket->buf = av_buffer_ref(m_pInput);
  if (m_pPacket->buf == nullptr) return false;
  m_pPacket->data = m_pInput->data;
  m_pPacket->size = static_cast<int>(size);
  m_pPacket->pts = pts;
  m_pPacket->dts = AV_NOPTS_VALUE;
  if (isKeyFrame) m_pPacket->flags |= AV_PKT_FLAG_KEY;
  const int sent = avcodec_send_packet(m_pContext, m_pPacket);
  av_packet_unref(m_pPacket);
  int received = 0;
  while ((received = avcodec_receive_frame(m_pContext, m_pFrame)) >= 0) {
    onPicture(m_pFrame);
    av_frame_unref(m_pFrame);
  }
  return sent >= 0;
}

void CVideoDecoder::Drain(const std::function<void(AVFrame*)>& onPicture) {
  if (m_pContext == nullptr) return;
  if (avcodec_send_packet(m_pContext, nullptr) >= 0) {
    while (avcodec_receive_frame(m_pContext, m_pFrame) >= 0) {
      onPicture(m_pFrame);
      av_frame_unref(m_pFrame);
    }
  }
  avcodec_flush_buffers(m_pContext);
}

void CVideoDecoder::Flush() {
  if (m_pContext != nullptr) avcodec_flush_buffers(m_pContext);
}

}  // namespace MP4Play
