#include "CCodecProbe.h"

#include <algorithm>
#include <cstring>

namespace MP4Play {

namespace {

// The payload's start codes are looked for in its first bytes only: parameter sets and picture
// headers come first in an access unit.
constexpr std::size_t kProbeBytes = 4096;

struct tagVotes {
  int iH264 = 0;
  int iMpeg4 = 0;
  int iHevc = 0;
};

void VoteStartCode(const uint8_t* p, std::size_t available, tagVotes& votes) {
  // p points at the byte after 00 00 01.
  const uint8_t code = p[0];
  const uint8_t next = available > 1 ? p[1] : 0xFF;
  if (code == 0xB0 || code == 0xB3 || code == 0xB5 || code == 0xB6 ||
      (code >= 0x20 && code <= 0x2F)) {
    votes.iMpeg4 += 2;
  }
  if ((code & 0x80) == 0) {
    const uint8_t h264Type = code & 0x1F;
    if (h264Type >= 1 && h264Type <= 12) votes.iH264 += (h264Type == 7 || h264Type == 8) ? 3 : 1;
    // H.265: forbidden bit 0, layer id 0 (low bit of the first byte and high 5 bits of the second)
    // and a temporal id plus one of 1.
    if ((code & 0x01) == 0 && next == 0x01) {
      const uint8_t hevcType = code >> 1;
      if (hevcType >= 32 && hevcType <= 34)
        votes.iHevc += 4;
      else if (hevcType <= 21)
        votes.iHevc += 1;
    }
  }
}

}  // namespace

bool CCodecProbe::BeginsPicture(const uint8_t* pData, std::size_t size) {
  if (size >= 3 && pData[0] == 0x00 && pData[1] == 0x00 && pData[2] == 0x01) return true;
  if (size >= 4 && pData[0] == 0x00 && pData[1] == 0x00 && pData[2] == 0x00 && pData[3] == 0x01)
    return true;
  return size >= 2 && pData[0] == 0xFF && pData[1] == 0xD8;
}

std::size_t CCodecProbe::VideoPayloadOffset(const MediaStreamFormat::StreamFrameHeader& header,
                                            const uint8_t* pBody, std::size_t bodySize) {
  const bool repeatsTimeStamp =
      bodySize >= 4 && MediaStreamFormat::GetLE32(pBody) == header.dwTimeStamp90kHz;
  const bool pictureAt0 = BeginsPicture(pBody, bodySize);
  const bool pictureAt4 = bodySize > 4 && BeginsPicture(pBody + 4, bodySize - 4);
  if (header.byCodec == 4 || header.byCodec == 5) {
    // The extended form is expected; a time stamp of 00 00 00 01 also looks like a start code,
    // so the repeated stamp with a picture behind it decides first.
    if (repeatsTimeStamp && pictureAt4) return 4;
    return pictureAt0 ? 0 : 4;
  }
  if (pictureAt0) return 0;
  return (repeatsTimeStamp && pictureAt4) ? 4 : 0;
}

eVideoCodec CCodecProbe::ProbeVideo(uint8_t codecByte, const uint8_t* pPayload, std::size_t size) {
  const auto byCodecByte = [codecByte] {
    if (codecByte == 0) return eVideoCodec::Mpeg4;
    if (codecByte == 5) return eVideoCodec::Hevc;
    return eVideoCodec::H264;
  };
  if (size >= 2 && pPayload[0] == 0xFF && pPayload[1] == 0xD8) return eVideoCodec::Mjpeg;
  tagVotes votes;
  const std::size_t scanned = std::min(size, kProbeBytes);
  for (std::size_t i = 0; i + 3 < scanned; ++i) {
    if (pPayload[i] == 0x00 && pPayload[i + 1] == 0x00 && pPayload[i + 2] == 0x01) {
      VoteStartCode(pPayload + i + 3, scanned - i - 3, votes);
      i += 2;
    }
  }
  const int best = std::max({votes.iH264, votes.iMpeg4, votes.iHevc});
  if (best == 0) return byCodecByte();
  // A tie goes to the codec byte's reading when it is among the best, else in the order below.
  const eVideoCodec hinted = byCodecByte();
  if ((hinted == eVideoCodec::H264 && votes.iH264 == best) ||
      (hinted == eVideoCodec::Mpeg4 && votes.iMpeg4 == best) ||
      (hinted == eVideoCodec::Hevc && votes.iHevc == best)) {
    return hinted;
  }
  if (votes.iH264 == best) return eVideoCodec::H264;
  if (votes.iMpeg4 == best) return eVideoCodec::Mpeg4;
  return eVideoCodec::Hevc;
}

std::size_t CCodecProbe::VoiceHeaderSize(const uint8_t* pPayload, std::size_t size) {
  if (size < 6 || pPayload[0] != 0x00 || pPayload[1] != 0x01) return 0;
  return static_cast<std::size_t>(pPayload[2]) * 2 == size - 4 ? 4 : 0;
}

CCodecProbe::tagAudioProbe CCodecProbe::ProbeAudio(uint8_t codecByte, const uint8_t* pPayload,
                                                   std::size_t size) {
  tagAudioProbe probe;
  if (size == 0) return probe;
  if (size >= 7 && pPayload[0] == 0xFF && (pPayload[1] & 0xF6) == 0xF0) {
    probe.eCodec = eAudioCodec::Aac;
    return probe;
  }
  switch (size) {
    case 164:
      probe.eCodec = eAudioCodec::ImaAdpcm;
      return probe;
    case 80:
    case 120:
    case 160:
    case 200:
      if (codecByte != 1 && codecByte != 6) {
        probe.eCodec = eAudioCodec::G726;
        probe.iBitsPerSample = static_cast<int>(size * 8 / 320);
        return probe;
      }
      break;
    case 320:
      probe.eCodec = eAudioCodec::G711;
      return probe;
    default:
      break;
  }
  if (codecByte == 1) {
    probe.eCodec = eAudioCodec::G711;
  } else if (codecByte == 6) {
    probe.eCodec = eAudioCodec::ImaAdpcm;
  } else {
    probe.eCodec = eAudioCodec::G726;
    probe.iBitsPerSample = 3;
  }
  return probe;
}

}  // namespace MP4Play
