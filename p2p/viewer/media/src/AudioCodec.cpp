/*
 * Converts audio between coded frames and 16-bit little-endian PCM, with one codec class per
 * format behind the AudioCodec interface. AudioCodecFactory picks the class by id, and the caller
 * then hands encode or decode an output buffer whose capacity comes in through rLength and whose
 * filled size goes out the same way. The G.723.1 and AMR codecs share SpeechContext for their
 * libavcodec work and keep PCM short of a whole block for the next encode, so one object must
 * serve one stream. AAC only decodes: getADTSFrame cuts the input into frames, and the first one
 * sets the format that getFormat reports.
 */
#include "AudioCodec.h"

#include <cmath>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}
#include <neaacdec.h>
#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include "G711Codec.h"
#include "LumiraCodec.h"
#include "PlaybackClock.h"

namespace LumiraView {
namespace {

// Builds the sample from bytes, so neither host byte order nor the alignment of p matters: FF FF
// gives 65535, which the cast turns into -1.
int16_t readSample(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
void writeSample(uint8_t* p, int16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
}

class G711Codec : public AudioCodec {
 public:
  explicit G711Codec(bool bALaw) : m_bALaw(bALaw) {}
  bool encode(const uint8_t* pPcm, std::size_t length, uint8_t* pOut, std::size_t& rLength) override {
    // Half a sample cannot be coded, so an odd length is refused along with an empty one; 320
    // bytes of PCM need 160 bytes of room.
    if (pPcm == nullptr || pOut == nullptr || length == 0 || length % 2 != 0 || rLength < length / 2) return false;
    for (std::size_t i = 0; i < length / 2; ++i) {
      int16_t sample = readSample(pPcm + 2 * i);
      pOut[i] = m_bALaw ? KestoAudio::LinearToALaw(sample) : KestoAudio::LinearToMuLaw(sample);
    }
    rLength = length / 2;
    return true;
  }
  bool decode(const uint8_t* pCoded, std::size_t length, uint8_t* pOut, std::size_t& rLength) override {
    if (pCoded == nullptr || pOut == nullptr || rLength < 2 * length) return false;
    for (std::size_t i = 0; i < length; ++i) {
      writeSample(pOut + 2 * i, m_bALaw ? KestoAudio::ALawToLinear(pCoded[i]) : KestoAudio::MuLawToLinear(pCoded[i]));
    }
    rLength = 2 * length;
    return true;
  }

 private:
  bool m_bALaw;
};

class PcmCodec : public AudioCodec {
 public:
  bool encode(const uint8_t* pPcm, std::size_t length, uint8_t* pOut, std::size_t& rLength) override {
    return copy(pPcm, length, pOut, rLength);
  }
  bool decode(const uint8_t* pCoded, std::size_t length, uint8_t* pOut, std::size_t& rLength) override {
    return copy(pCoded, length, pOut, rLength);
  }

 private:
  static bool copy(const uint8_t* pIn, std::size_t length, uint8_t* pOut, std::size_t& rLength) {
    if (pIn == nullptr || pOut == nullptr || rLength < length) return false;
    std::memcpy(pOut, pIn, length);
    rLength = length;
    return true;
  }
};

// One libavcodec decoder or encoder of 8 kHz mono speech.
class SpeechContext {
 public:
  SpeechContext(AVCodecID id, bool bEncoder) {
    const AVCodec* pCodec = bEncoder ? avcodec_find_encoder(id) : avcodec_find_decoder(id);
    // Without the codec in this libavcodec build m_pContext stays null, and decodeFrame and
    // encodeFrame then return false.
    if (pCodec == nullptr) return;
    m_pContext = avcodec_alloc_context3(pCodec);
    m_pFrame = av_frame_alloc();
    m_pPacket = av_packet_alloc();
    if (m_pContext == nullptr || m_pFrame == nullptr || m_pPacket == nullptr) return;
    m_pContext->sample_rate = 8000;
    av_channel_layout_default(&m_pContext->ch_layout, 1);
    if (bEncoder) {
      m_pContext->sample_fmt = AV_SAMPLE_FMT_S16;
      m_pContext->bit_rate = 6300;
    }
    if (avcodec_open2(m_pContext, pCodec, nullptr) < 0) avcodec_free_context(&m_pContext);
  }
  ~SpeechContext() {
    avcodec_free_context(&m_pContext);
    av_frame_free(&m_pFrame);
    av_packet_free(&m_pPacket);
  }
  SpeechContext(const SpeechContext&) = delete;
  SpeechContext& operator=(const SpeechContext&) = delete;
  bool isOpen() const { return m_pContext != nullptr; }

  // Decodes one frame into 16-bit samples appended to vecOut; false on a decoder error.
  bool decodeFrame(const uint8_t* pFrame, std::size_t length, std::vector<int16_t>& vecOut) {
    if (m_pContext == nullptr) return false;
    // libavcodec may read past the end of the packet, so the frame is copied and followed by
    // zeroed padding that the packet size does not count.
    std::vector<uint8_t> vecPadded(pFrame, pFrame + length);
    vecPadded.resize(length + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    m_pPacket->data = vecPadded.data();
    m_pPacket->size = static_cast<int>(length);
    int result = avcodec_send_packet(m_pContext, m_pPacket);
    m_pPacket->data = nullptr;
    m_pPacket->size = 0;
    if (result < 0) return false;
    // One packet may yield several frames or none, so frames are taken until the decoder asks for
    // more input.
    while ((result = avcodec_receive_frame(m_pContext, m_pFrame)) == 0) {
      for (int i = 0; i < m_pFrame->nb_samples; ++i) {
        if (m_pFrame->format == AV_SAMPLE_FMT_S16 || m_pFrame->format == AV_SAMPLE_FMT_S16P) {
          vecOut.push_back(reinterpret_cast<const int16_t*>(m_pFrame->data[0])[i]);
        } else if (m_pFrame->format == AV_SAMPLE_FMT_FLT || m_pFrame->format == AV_SAMPLE_FMT_FLTP) {
          // The float to 16-bit rule of FFmpeg's own sample conversion.
          float value = reinterpret_cast<const float*>(m_pFrame->data[0])[i] * 32768.0f;
          long rounded = std::lrintf(value);
          // Full scale 1.0 becomes 32768, one above the int16_t range, and is held at 32767; -1.0
          // fits exactly as -32768.
          vecOut.push_back(static_cast<int16_t>(rounded > 32767 ? 32767 : rounded < -32768 ? -32768 : rounded));
        }
      }
    }
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
  }

  // Encodes 240 samples into one frame.
  bool encodeFrame(const int16_t* pSamples, int count, std::vector<uint8_t>& vecOut) {
    if (m_pContext == nullptr) return false;
    // av_frame_get_buffer sizes the buffer from the count, format and channel layout, and the
    // av_frame_unref below resets them, so they are set on each call.
    m_pFrame->nb_samples = count;
    m_pFrame->format = AV_SAMPLE_FMT_S16;
    av_channel_layout_copy(&m_pFrame->ch_layout, &m_pContext->ch_layout);
    if (av_frame_get_buffer(m_pFrame, 0) < 0) return false;
    std::memcpy(m_pFrame->data[0], pSamples, static_cast<std::size_t>(count) * 2);
    int result = avcodec_send_frame(m_pContext, m_pFrame);
    av_frame_unref(m_pFrame);
    if (result < 0) return false;
    while ((result = avcodec_receive_packet(m_pContext, m_pPacket)) == 0) {
      vecOut.insert(vecOut.end(), m_pPacket->data, m_pPacket->data + m_pPacket->size);
      av_packet_unref(m_pPacket);
    }
    return result == AVERROR(EAGAIN);
  }

 private:
  AVCodecContext* m_pContext = nullptr;
  AVFrame* m_pFrame = nullptr;
  AVPacket* m_pPacket = nullptr;
};

class G7231Codec : public AudioCodec {
 public:
  // One frame covers 30 ms: 240 samples at 8 kHz, 2 bytes each.
  static constexpr std::size_t kBlockBytes = 480;

  G7231Codec() : m_decoder(AV_CODEC_ID_G723_1, false), m_encoder(AV_CODEC_ID_G723_1, true) {}

  bool decode(const uint8_t* pCoded, std::size_t length, uint8_t* pOut, std::size_t& rLength) override {
    if (pCoded == nullptr || pOut == nullptr) return false;
    std::size_t room = rLength;
    std::memset(pOut, 0, room);
    std::size_t produced = 0;
    // The low two bits of a frame's first byte give its size: 24 bytes for 6.3 kbit/s, 20 for 5.3
    // kbit/s, 4 for a silence description and 1 for an untransmitted frame.
    static constexpr std::size_t kFrameBytes[4] = {24, 20, 4, 1};
    for (std::size_t offset = 0; offset < length;) {
      std::size_t frame = kFrameBytes[pCoded[offset] & 3];
      // A cut-off frame or a lack of room fails the whole call and leaves rLength as it was.
      if (offset + frame > length || produced + kBlockBytes > room) return false;
      std::vector<int16_t> vecSamples;
      if (!m_decoder.decodeFrame(pCoded + offset, frame, vecSamples)) return false;
      // Whatever the decoder produced, each coded frame fills exactly one block, with silence for
      // missing samples, so 24 + 4 coded bytes give 960 bytes of PCM.
      vecSamples.resize(kBlockBytes / 2, 0);
      for (std::size_t i = 0; i < vecSamples.size(); ++i) writeSample(pOut + produced + 2 * i, vecSamples[i]);
      produced += kBlockBytes;
      offset += frame;
    }
    rLength = produced;
    return true;
  }

  bool encode(const uint8_t* pPcm, std::size_t length, uint8_t* pOut, std::size_t& rLength) override {
    if (pPcm == nullptr || pOut == nullptr) return false;
    // Counts blocks with the kept bytes included: 100 kept and 860 new make 960, so 2 blocks,
    // which need 48 bytes of room.
    std::size_t blocks = (m_vecRemainder.size() + length) / kBlockBytes;
    // Checked before the input is stored, so a call refused for lack of room can be repeated with
    // a larger buffer without doubling the PCM.
    if (rLength < blocks * 24) return false;
    m_vecRemainder.insert(m_vecRemainder.end(), pPcm, pPcm + length);
    std::vector<uint8_t> vecOut;
    std::size_t used = 0;
    for (; used + kBlockBytes <= m_vecRemainder.size(); used += kBlockBytes) {
      int16_t aSamples[kBlockBytes / 2];
      for (std::size_t i = 0; i < kBlockBytes / 2; ++i) aSamples[i] = readSample(m_vecRemainder.data() + used + 2 * i);
      if (!m_encoder.encodeFrame(aSamples, kBlockBytes / 2, vecOut)) return false;
    }
    // The tail below one block waits for the next call: 640 bytes code one block and keep 160.
    m_vecRemainder.erase(m_vecRemainder.begin(), m_vecRemainder.begin() + static_cast<std::ptrdiff_t>(used));
    if (vecOut.size() > rLength) return false;
    std::memcpy(pOut, vecOut.data(), vecOut.size());
    rLength = vecOut.size();
    return true;
  }

 private:
  SpeechContext m_decoder;
  SpeechContext m_encoder;
  std::vector<uint8_t> m_vecRemainder;
};

class AmrCodec : public AudioCodec {
 public:
  // An AMR-NB frame at 6.7 kbit/s: one header byte and 134 bits of speech padded to 17 bytes. It
  // stands for 20 ms, or 160 samples.
  static constexpr std::size_t kFrameBytes = 18;
  static constexpr std::size_t kBlockBytes = 320;

  // The 0 switches discontinuous transmission off, so silence is coded as full frames too, which
  // the fixed size check in encode relies on.
  AmrCodec() : m_decoder(AV_CODEC_ID_AMR_NB, false), m_pEncoder(Encoder_Interface_init(0)) {}
  ~AmrCodec() override {
    if (m_pEncoder != nullptr) Encoder_Interface_exit(m_pEncoder);
  }

  bool decode(const uint8_t* pCoded, std::size_t length, uint8_t* pOut, std::size_t& rLength) override {
    if (pCoded == nullptr || pOut == nullptr) return false;
    // Only whole frames count: 40 coded bytes give 2 frames, and the last 4 are ignored.
    std::size_t frames = length / kFrameBytes;
    if (rLength < frames * kBlockBytes) return false;
    for (std::size_t f = 0; f < frames; ++f) {
      std::vector<int16_t> vecSamples;
      if (!m_decoder.decodeFrame(pCoded + f * kFrameBytes, kFrameBytes, vecSamples)) return false;
      vecSamples.resize(kBlockBytes / 2, 0);
      for (std::size_t i = 0; i < vecSamples.size(); ++i) writeSample(pOut + f * kBlockBytes + 2 * i, vecSamples[i]);
    }
    rLength = frames * kBlockBytes;
    return true;
  }

  bool encode(const uint8_t* pPcm, std::size_t length, uint8_t* pOut, std::size_t& rLength) override {
    if (pPcm == nullptr || pOut == nullptr || m_pEncoder == nullptr) return false;
    std::size_t blocks = (m_vecRemainder.size() + length) / kBlockBytes;
    if (rLength < blocks * kFrameBytes) return false;
    m_vecRemainder.insert(m_vecRemainder.end(), pPcm, pPcm + length);
    std::size_t produced = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
      short aSamples[kBlockBytes / 2];
      for (std::size_t i = 0; i < kBlockBytes / 2; ++i) aSamples[i] = readSample(m_vecRemainder.data() + b * kBlockBytes + 2 * i);
      unsigned char abyFrame[64];
      int bytes = Encoder_Interface_Encode(m_pEncoder, MR67, aSamples, abyFrame, 0);
      if (bytes != static_cast<int>(kFrameBytes)) return false;
      // Sets the quality bit of the frame header, which marks the frame as undamaged.
      abyFrame[0] |= 0x04;
      std::memcpy(pOut + produced, abyFrame, kFrameBytes);
      produced += kFrameBytes;
    }
    m_vecRemainder.erase(m_vecRemainder.begin(), m_vecRemainder.begin() + static_cast<std::ptrdiff_t>(blocks * kBlockBytes));
    rLength = produced;
    return true;
  }

 private:
  SpeechContext m_decoder;
  void* m_pEncoder;
  std::vector<uint8_t> m_vecRemainder;
};

class AacCodec : public AudioCodec {
 public:
  AacCodec() : m_hDecoder(NeAACDecOpen()) {}
  ~AacCodec() override {
    if (m_hDecoder != nullptr) NeAACDecClose(m_hDecoder);
  }
  bool encode(const uint8_t*, std::size_t, uint8_t*, std::size_t&) override { return false; }

  bool decode(const uint8_t* pCoded, std::size_t length, uint8_t* pOut, std::size_t& rLength) override {
    if (m_hDecoder == nullptr || pCoded == nullptr || length == 0 || pOut == nullptr || rLength == 0) return false;
    std::size_t offset = 0, frameLength = 0;
    // Done at the first decode because the rate and channel count come out of the stream; if it
    // fails, m_bInitialised stays false and the next call tries again.
    if (!m_bInitialised) {
      NeAACDecConfigurationPtr pConfig = NeAACDecGetCurrentConfiguration(m_hDecoder);
      pConfig->defObjectType = 0;
      pConfig->outputFormat = FAAD_FMT_16BIT;
      // The stream's own rate: a low-rate stream is not doubled for an SBR part it may not have.
      pConfig->dontUpSampleImplicitSBR = 1;
      NeAACDecSetConfiguration(m_hDecoder, pConfig);
      if (!getADTSFrame(pCoded, length, offset, frameLength)) {
        std::printf("@@@@@@@@@@@@@@@@getADTSFrame failed\n");
        return false;
      }
      unsigned long dwRate = 0;
      unsigned char byChannels = 0;
      if (NeAACDecInit(m_hDecoder, const_cast<unsigned char*>(pCoded + offset), static_cast<unsigned long>(frameLength),
                       &dwRate, &byChannels) < 0) {
        return false;
      }
      m_dwSampleRate = static_cast<uint32_t>(dwRate);
      m_wChannels = byChannels;
      m_bInitialised = true;
    }
    std::size_t room = rLength;
    std::size_t produced = 0;
    // Back to the start: the frame that set up the decoder has not been decoded yet.
    offset = 0;
    while (getADTSFrame(pCoded, length, offset, frameLength)) {
      NeAACDecFrameInfo info{};
      void* pSamples = NeAACDecDecode(m_hDecoder, &info, const_cast<unsigned char*>(pCoded + offset),
                                      static_cast<unsigned long>(frameLength));
      if (info.error == 0 && info.samples > 0 && pSamples != nullptr) {
        // info.samples counts all channels together, so 1024 samples per channel in stereo are
        // 2048 here and 4096 bytes.
        std::size_t bytes = info.samples * 2;
        // Once the buffer cannot hold a whole frame the loop ends, and the call still succeeds
        // with the frames copied so far.
        if (produced + bytes > room) break;
        std::memcpy(pOut + produced, pSamples, bytes);
        produced += bytes;
        // The frame details go to the log at most once a second.
        int64_t llNow = PlaybackClock::monotonicMicroseconds();
        if (llNow - m_llLastReport >= 1'000'000) {
          m_llLastReport = llNow;
          std::fprintf(stderr,
                       "AAC_Codec frame info: bytesconsumed %lu, channels %d, header_type %d, object_type %d, "
                       "samples %lu, samplerate %lu\n",
                       info.bytesconsumed, info.channels, info.header_type, info.object_type, info.samples,
                       info.samplerate);
        }
      }
      offset += frameLength;
    }
    rLength = produced;
    return true;
  }

  void getFormat(WaveFormat& format) const override {
    // Before the first successful setup format is left untouched, so a caller that fills it
    // beforehand keeps its own values.
    if (!m_bInitialised) return;
    format.wFormatTag = 1;
    format.nChannels = m_wChannels;
    format.nSamplesPerSec = m_dwSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<uint16_t>(m_wChannels * 2);
    format.nAvgBytesPerSec = m_dwSampleRate * m_wChannels * 2;
  }

 private:
  NeAACDecHandle m_hDecoder;
  bool m_bInitialised = false;
  uint32_t m_dwSampleRate = 44'100;
  uint16_t m_wChannels = 2;
  int64_t m_llLastReport = 0;
};

}  // namespace

// Looks from rOffset for the next complete ADTS frame and returns its position and its length,
// header included. On false both outputs keep their values, whether no header was found or the
// frame runs past the end of the data.
bool getADTSFrame(const uint8_t* pData, std::size_t length, std::size_t& rOffset, std::size_t& rFrameLength) {
  if (pData == nullptr) return false;
  // A header takes 7 bytes. Testing length > i first keeps the unsigned subtraction from wrapping
  // round.
  for (std::size_t i = rOffset; length > i && length - i > 6; ++i) {
    // The sync word is 12 set bits: FF and the top half of the next byte.
    if (pData[i] != 0xFF || pData[i + 1] < 0xF0) continue;
    // The 13-bit length is spread over three bytes: 80 2E 7F gives 0, 0x2E << 3 = 368 and 0x7F >>
    // 5 = 3, so 371.
    std::size_t frameLength = (static_cast<std::size_t>(pData[i + 3] & 0x03) << 11) |
                              (static_cast<std::size_t>(pData[i + 4]) << 3) | (pData[i + 5] >> 5);
    // A length below the header's own 7 bytes would never move the scan on.
    if (frameLength < 7) continue;
    if (length - i < frameLength) return false;
    rOffset = i;
    rFrameLength = frameLength;
    return true;
  }
  return false;
}

// Each call returns a fresh codec with its own state; an unknown id gives null, which the caller
// must check.
std::unique_ptr<AudioCodec> AudioCodecFactory(int32_t codecId) {
  switch (codecId) {
    case kCodecG7231:
      return std::make_unique<G7231Codec>();
    case kCodecG711A:
      return std::make_unique<G711Codec>(true);
    case kCodecG711U:
      return std::make_unique<G711Codec>(false);
    case kCodecAmr:
      return std::make_unique<AmrCodec>();
    case kCodecRawPcm:
      return std::make_unique<PcmCodec>();
    case kCodecAac:
      return std::make_unique<AacCodec>();
    default:
      return nullptr;
  }
}

}  // namespace LumiraView
