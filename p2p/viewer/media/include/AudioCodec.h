#pragma once

// The audio codecs of the viewer: decoding camera audio to 16-bit PCM (and encoding for the
// codecs that have an encoder), chosen by codec id. G.711 and PCM are our own; G.723.1 and AMR-NB
// decode through libavcodec, AMR-NB encodes through libopencore-amrnb (mode 3, 6.7 kbit/s) and
// G.723.1 through libavcodec; AAC in ADTS framing decodes through FAAD2.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace LumiraView {

struct WaveFormat {
  uint16_t wFormatTag = 1;  // PCM
  uint16_t nChannels = 1;
  uint32_t nSamplesPerSec = 8000;
  uint32_t nAvgBytesPerSec = 16000;
  uint16_t nBlockAlign = 2;
  uint16_t wBitsPerSample = 16;
};

class AudioCodec {
 public:
  virtual ~AudioCodec() = default;
  // rLength: the room in pOut on entry, the bytes produced on success.
  virtual bool encode(const uint8_t* pPcm, std::size_t length, uint8_t* pOut, std::size_t& rLength) = 0;
  virtual bool decode(const uint8_t* pCoded, std::size_t length, uint8_t* pOut, std::size_t& rLength) = 0;
  // Only AAC knows its format (once it decoded a frame); the others leave the record alone.
  virtual void getFormat(WaveFormat&) const {}
};

// Null for codec ids without a member (G.722, G.726, G.729, video, unknown).
std::unique_ptr<AudioCodec> AudioCodecFactory(int32_t codecId);

// The offset of the next ADTS frame at or after `offset` and its length; false when none is
// complete. A length field below 7 (a header's own size) is no frame: the scan goes on from the
// next byte.
bool getADTSFrame(const uint8_t* pData, std::size_t length, std::size_t& rOffset, std::size_t& rFrameLength);

}  // namespace LumiraView
