#pragma once

#include <cstddef>
#include <cstdint>

#include "MediaStreamFormat.h"

namespace MP4Play {

enum class eVideoCodec { Unknown, H264, Mpeg4, Hevc, Mjpeg };
enum class eAudioCodec { Unknown, G711, G726, ImaAdpcm, Aac };

// Tells which codec a frame carries. The codec byte of the frame header means different things
// on different paths of the suite:
//   video: 0 MPEG-4 part 2 (device recordings); 1 and 3 H.264 behind the 18-byte header; 4 H.264
//          behind the 22-byte header; 5 the second video codec of P2P devices (22-byte header).
//   audio: 1 G.711 from P2P devices (320 bytes = 40 ms); 6 IMA ADPCM; from devices, other values
//          G.726 (120 bytes = 320 samples at 24 kbit/s).
// So the byte is only a hint: the payload decides where it can. Video: JPEG begins FF D8; MPEG-4
// part 2 carries start codes 00 00 01 B0/B3/B5/B6 or 00 00 01 20..2F (video object layer); H.264
// NAL headers have the forbidden bit clear and a type of 1..12; H.265 has two-byte NAL headers
// with the parameter sets 40 01 / 42 01 / 44 01. Audio: an ADTS sync word means AAC; otherwise
// the size of one 320-sample frame tells the bits per sample (164 bytes: IMA ADPCM, a 4-byte
// block header and 320 four-bit samples; 80/120/160/200 bytes: G.726 at 16/24/32/40 kbit/s;
// 320 bytes: G.711); sizes that fit none follow the codec byte (1 G.711, 6 IMA ADPCM, else
// G.726 at 24 kbit/s).
class CCodecProbe {
 public:
  // Where the picture data starts in a video frame's body: 0 behind the 18-byte header, 4 behind
  // the 22-byte form (whose first 4 body bytes repeat the time stamp).
  static std::size_t VideoPayloadOffset(const MediaStreamFormat::StreamFrameHeader& header,
                                        const uint8_t* pBody, std::size_t bodySize);

  // The codec of a video payload; the codec byte decides only when the payload shows nothing
  // known (0 MPEG-4 part 2, 5 H.265, anything else H.264).
  static eVideoCodec ProbeVideo(uint8_t codecByte, const uint8_t* pPayload, std::size_t size);

  // Size of a voice frame header in front of audio (00 01, the length in 16-bit words, a
  // counter) when the length matches what follows, else 0.
  static std::size_t VoiceHeaderSize(const uint8_t* pPayload, std::size_t size);

  struct tagAudioProbe {
    eAudioCodec eCodec = eAudioCodec::Unknown;
    int iBitsPerSample = 0;  // G.726 code word size
  };
  // The codec of an audio payload (voice frame header already removed).
  static tagAudioProbe ProbeAudio(uint8_t codecByte, const uint8_t* pPayload, std::size_t size);

  // 00 00 01, 00 00 00 01 or the JPEG start FF D8 at the front.
  static bool BeginsPicture(const uint8_t* pData, std::size_t size);
};

}  // namespace MP4Play
