/*
 * Turns one audio frame at a time into PCM appended to the caller's vector. Decode strips an
 * optional voice header, lets the probe name the codec, has Prepare keep or reopen the decoder,
 * then sends one packet and hands each frame that comes out to Resample. Decoder and resampler
 * carry state from one frame to the next, so frames must arrive in stream order. Close drops both,
 * and Prepare calls it whenever the open decoder does not fit the frame.
 */
#include "CAudioDecoder.h"

#include <cstring>

#include "CLogLimiter.h"
#include "PlayerLog.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace MP4Play {

namespace {
// Shared by all decoder objects and by both messages below.
CLogLimiter g_decodeErrorLimiter;
constexpr int kVoiceSampleRate = 8000;
}  // namespace

CAudioDecoder::CAudioDecoder() {
  m_pPacket = av_packet_alloc();
  m_pFrame = av_frame_alloc();
}

CAudioDecoder::~CAudioDecoder() {
  Close();
  av_packet_free(&m_pPacket);
  av_frame_free(&m_pFrame);
}

// Keeps the packet and the frame, which live as long as the object. The bit and block sizes may
// stay stale, since Prepare compares them only while a context exists. -1 matches no valid sample
// format.
void CAudioDecoder::Close() {
  avcodec_free_context(&m_pContext);
  swr_free(&m_pResampler);
  av_channel_layout_uninit(&m_resamplerLayout);
  m_iResamplerRate = 0;
  m_iResamplerFormat = -1;
  m_eCodecId = AV_CODEC_ID_NONE;
}

void CAudioDecoder::Reset() {
  Close();
  m_eCodec = eAudioCodec::Unknown;
  // Reset here and not in Close: Prepare closes the decoder when the detected law changes, and
  // what the detector has learnt must outlast that.
  m_lawDetector.Reset();
}

bool CAudioDecoder::Prepare(AVCodecID codecId, int bitsPerSample, int blockAlign) {
  // The block size counts as well, so an ADPCM frame of 164 bytes followed by one of 84 reopens
  // the decoder.
  if (m_pContext != nullptr && codecId == m_eCodecId && bitsPerSample == m_iBitsPerSample &&
      blockAlign == m_iBlockAlign) {
    return true;
  }
  Close();
  const AVCodec* pCodec = avcodec_find_decoder(codecId);
  if (pCodec == nullptr) return false;
  m_pContext = avcodec_alloc_context3(pCodec);
  if (m_pContext == nullptr) return false;
  if (codecId != AV_CODEC_ID_AAC) {
    // The voice codecs carry no configuration: 8 kHz mono, as the devices and the talk-back send.
    m_pContext->sample_rate = kVoiceSampleRate;
    av_channel_layout_default(&m_pContext->ch_layout, 1);
    m_pContext->bits_per_coded_sample = bitsPerSample;
    m_pContext->block_align = blockAlign;
    // For example, 3 bits per sample at 8000 samples a second give 24000 bit/s.
    if (codecId == AV_CODEC_ID_ADPCM_G726LE)
      m_pContext->bit_rate = bitsPerSample * kVoiceSampleRate;
  }
  m_pContext->thread_count = 1;
  if (avcodec_open2(m_pContext, pCodec, nullptr) < 0) {
    avcodec_free_context(&m_pContext);
    return false;
  }
  m_eCodecId = codecId;
  m_iBitsPerSample = bitsPerSample;
  m_iBlockAlign = blockAlign;
  return true;
}

bool CAudioDecoder::Resample(const AVFrame* pFrame, std::vector<int16_t>& pcm) {
  if (pFrame->nb_samples <= 0 || pFrame->sample_rate <= 0) return false;
  // Mono is resampled as mono and then put on both channels at full level; the resampler's own
  // upmix would lower a voice by 3 dB.
  const bool isMono = pFrame->ch_layout.nb_channels == 1;
  if (m_pResampler == nullptr || pFrame->sample_rate != m_iResamplerRate ||
      pFrame->format != m_iResamplerFormat ||
      av_channel_layout_compare(&pFrame->ch_layout, &m_resamplerLayout) != 0) {
    // Samples still held back in the old resampler are dropped with it.
    swr_free(&m_pResampler);
    av_channel_layout_uninit(&m_resamplerLayout);
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, isMono ? 1 : 2);
    if (swr_alloc_set_opts2(&m_pResampler, &outLayout, AV_SAMPLE_FMT_S16, kOutputRate,
                            // Not changed by the call; newer FFmpeg declares it const.
                            const_cast<AVChannelLayout*>(&pFrame->ch_layout),
                            static_cast<AVSampleFormat>(pFrame->format), pFrame->sample_rate, 0,
                            nullptr) < 0 ||
        swr_init(m_pResampler) < 0) {
      // Leaves a null resampler, so the next frame tries the setup again.
      swr_free(&m_pResampler);
      return false;
    }
    m_iResamplerRate = pFrame->sample_rate;
    m_iResamplerFormat = pFrame->format;
    av_channel_layout_copy(&m_resamplerLayout, &pFrame->ch_layout);
  }
  // An upper bound that includes samples buffered earlier. 320 samples at 8 kHz become about 1920
  // at 48 kHz; room is made for two channels even for mono, whose samples first fill only the
  // front half.
  const int64_t maxOut = swr_get_out_samples(m_pResampler, pFrame->nb_samples);
  if (maxOut <= 0) return false;
  const std::size_t oldSize = pcm.size();
  pcm.resize(oldSize + static_cast<std::size_t>(maxOut) * kOutputChannels);
  uint8_t* pOut = reinterpret_cast<uint8_t*>(pcm.data() + oldSize);
  const int converted =
      swr_convert(m_pResampler, &pOut, static_cast<int>(maxOut),
                  const_cast<const uint8_t**>(pFrame->extended_data), pFrame->nb_samples);
  const std::size_t frames = static_cast<std::size_t>(converted > 0 ? converted : 0);
  if (isMono) {
    // Spread the mono samples at the front over both channels, from the back so none is
    // overwritten before it is copied.
    int16_t* pSamples = pcm.data() + oldSize;
    for (std::size_t i = frames; i-- > 0;) {
      pSamples[2 * i + 1] = pSamples[i];
      pSamples[2 * i] = pSamples[i];
    }
  }
  // Cuts off the unused room. A failed conversion counts as zero frames, which gives pcm its old
  // length back.
  pcm.resize(oldSize + frames * kOutputChannels);
  return frames > 0;
}

bool CAudioDecoder::Decode(uint8_t codecByte, const uint8_t* pBody, std::size_t size,
                           std::vector<int16_t>& pcm) {
  // Either 0 or 4, and 4 only for bodies of at least 6 bytes, so the subtraction below cannot
  // wrap.
  const std::size_t voiceHeader = CCodecProbe::VoiceHeaderSize(pBody, size);
  const uint8_t* pPayload = pBody + voiceHeader;
  const std::size_t payloadSize = size - voiceHeader;
  if (payloadSize == 0 || payloadSize > (1u << 20)) return false;

  const CCodecProbe::tagAudioProbe probe =
      CCodecProbe::ProbeAudio(codecByte, pPayload, payloadSize);
  AVCodecID codecId = AV_CODEC_ID_NONE;
  int bits = 0;
  int blockAlign = 0;
  switch (probe.eCodec) {
    case eAudioCodec::G711:
      // A change of law changes the codec id, which makes Prepare reopen the decoder.
      codecId = m_lawDetector.Observe(pPayload, payloadSize) ? AV_CODEC_ID_PCM_MULAW
                                                             : AV_CODEC_ID_PCM_ALAW;
      break;
    case eAudioCodec::G726:
      codecId = AV_CODEC_ID_ADPCM_G726LE;
      bits = probe.iBitsPerSample;
      break;
    case eAudioCodec::ImaAdpcm:
      // One block per frame: a 4-byte block header (first sample, step index) and 4-bit samples.
      if (payloadSize <= 4) return false;
      codecId = AV_CODEC_ID_ADPCM_IMA_WAV;
      bits = 4;
      blockAlign = static_cast<int>(payloadSize);
      break;
    case eAudioCodec::Aac:
      // The probe accepts AAC only by its ADTS sync word; that header carries rate and channels,
      // so Prepare sets neither.
      codecId = AV_CODEC_ID_AAC;
      break;
    case eAudioCodec::Unknown:
      return false;
  }
  if (!Prepare(codecId, bits, blockAlign)) {
    PLAYER_LOG_LIMITED(g_decodeErrorLimiter, "audio decoder %d cannot be opened",
                       static_cast<int>(codecId));
    return false;
  }
  m_eCodec = probe.eCodec;

  // The packet gets its own copy because libavcodec may read past the end of the data, and
  // av_new_packet adds the padding for that.
  if (av_new_packet(m_pPacket, static_cast<int>(payloadSize)) < 0) return false;
  std::memcpy(m_pPacket->data, pPayload, payloadSize);
  int result = avcodec_send_packet(m_pContext, m_pPacket);
  // The decoder holds its own reference by now; releasing before the check covers the failure path
  // too.
  av_packet_unref(m_pPacket);
  if (result < 0) {
    PLAYER_LOG_LIMITED(g_decodeErrorLimiter, "audio frame of %zu bytes refused", payloadSize);
    return false;
  }
  bool decoded = false;
  while ((result = avcodec_receive_frame(m_pContext, m_pFrame)) >= 0) {
    // Resample stands first so that it runs for every frame, even after one has succeeded.
    decoded = Resample(m_pFrame, pcm) || decoded;
    av_frame_unref(m_pFrame);
  }
  return decoded;
}

}  // namespace MP4Play
