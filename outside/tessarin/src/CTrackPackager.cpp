/*
 * Picks a body builder by codec and wraps its output in the matching frame header. Initialise must
 * succeed first; then each packet goes through BuildBody and, if that returns true, EncodeFrame.
 * The two share m_body, which holds one packet's body until the next BuildBody call clears it.
 * EncodeFrame only reads it, so one body can be encoded more than once.
 */
#include "CTrackPackager.h"

#include <algorithm>

#include "MediaStreamFormat.h"
#include "Tessarin.h"

bool CTrackPackager::Initialise(eTrackCodec codec, const uint8_t* pExtraData,
                                std::size_t extraDataSize) {
  m_codec = codec;
  // Drops the builder of an earlier Initialise. BuildBody uses this pointer unchecked for H.264
  // and H.265, so the cases below must set it.
  m_pAnnexB.reset();
  switch (codec) {
    case eTrackCodec::H264:
    case eTrackCodec::H265:
      m_pAnnexB = std::make_unique<CAnnexBFrameBuilder>(
          codec == eTrackCodec::H264 ? CAnnexBFrameBuilder::eNalSyntax::H264
                                     : CAnnexBFrameBuilder::eNalSyntax::H265);
      m_pAnnexB->SetExtraData(pExtraData, extraDataSize);
      return true;
    case eTrackCodec::Mpeg4Video:
      m_mpeg4.SetExtraData(pExtraData, extraDataSize);
      return true;
    case eTrackCodec::Aac:
      return m_adts.SetAudioSpecificConfig(pExtraData, extraDataSize);
    case eTrackCodec::G711ALaw:
    case eTrackCodec::G711MuLaw:
    case eTrackCodec::G726At24k:
      return true;
  }
  // Reached only by a value outside the enumeration. Without a default label, the compiler can
  // warn when a new codec is not handled here.
  return false;
}

bool CTrackPackager::IsVideo() const {
  return m_codec == eTrackCodec::H264 || m_codec == eTrackCodec::H265 ||
         m_codec == eTrackCodec::Mpeg4Video;
}

uint8_t CTrackPackager::Codec() const {
  switch (m_codec) {
    case eTrackCodec::H264: return Tessarin::kCodecH264;
    case eTrackCodec::H265: return Tessarin::kCodecH265;
    case eTrackCodec::Mpeg4Video: return Tessarin::kCodecMpeg4Video;
    case eTrackCodec::Aac: return Tessarin::kCodecAac;
    case eTrackCodec::G711ALaw: return Tessarin::kCodecG711ALaw;
    case eTrackCodec::G711MuLaw: return Tessarin::kCodecG711MuLaw;
    case eTrackCodec::G726At24k: return Tessarin::kCodecG726Audio;
  }
  return 0;
}

bool CTrackPackager::BuildBody(const uint8_t* pData, std::size_t size, bool bKeyFlag,
                               uint8_t& byFrameType) {
  // Emptied before any check, so a refused packet cannot leave the previous body behind. The
  // vector keeps its capacity for the next packet.
  m_body.clear();
  if (pData == nullptr || size == 0 || size > kMaxBodyBytes) return false;
  bool bKey = false;
  switch (m_codec) {
    case eTrackCodec::H264:
    case eTrackCodec::H265:
      // bKeyFlag is only an input to the builder. The frame type below follows bKey, which the
      // builder reports.
      if (!m_pAnnexB->Build(pData, size, bKeyFlag, m_body, bKey)) return false;
      break;
    case eTrackCodec::Mpeg4Video:
      if (!m_mpeg4.Build(pData, size, bKeyFlag, m_body, bKey)) return false;
      break;
    case eTrackCodec::Aac: {
      uint8_t header[CAdtsHeaderWriter::kHeaderSize];
      // Gets the size of the AAC data alone, without the header. A refusal drops the packet while
      // m_body is still empty.
      if (!m_adts.Write(size, header)) return false;
      m_body.reserve(sizeof header + size);
      m_body.insert(m_body.end(), header, header + sizeof header);
      m_body.insert(m_body.end(), pData, pData + size);
      break;
    }
    case eTrackCodec::G711ALaw:
    case eTrackCodec::G711MuLaw:
    case eTrackCodec::G726At24k:
      // These codecs need no framing of their own: the packet's bytes are the body.
      m_body.assign(pData, pData + size);
      break;
  }
  // Parameter sets in front of a key frame may grow it past the limit checked above.
  if (m_body.size() > kMaxBodyBytes) {
    // For example, a key frame of 8,388,600 bytes with 40 bytes of parameter sets comes to
    // 8,388,640, above the limit of 8,388,608.
    m_body.clear();
    return false;
  }
  // The frame type is written only here, so it stays untouched when the packet yields no frame.
  if (IsVideo()) {
    byFrameType = bKey ? MediaStreamFormat::kFrameKey : MediaStreamFormat::kFramePredicted;
  } else {
    byFrameType = MediaStreamFormat::kFrameAudio;
  }
  return true;
}

void CTrackPackager::EncodeFrame(uint8_t byFrameType, uint32_t dwSourceValue,
                                 uint32_t dwTimeStamp90kHz, std::vector<uint8_t>& frame) const {
  MediaStreamFormat::StreamFrameHeader header;
  header.byFrameType = byFrameType;
  header.dwSourceValue = dwSourceValue;
  header.dwTimeStamp90kHz = dwTimeStamp90kHz;
  header.byCodec = Codec();
  // The cast loses nothing, as BuildBody keeps no body above 8 MiB.
  const uint32_t bodySize = static_cast<uint32_t>(m_body.size());
  if (m_codec == eTrackCodec::H264 || m_codec == eTrackCodec::H265) {
    // Sized exactly before writing, since the encoder and the copy write into existing bytes. A
    // body of 1000 bytes makes a frame of 1022 here and 1018 in the other branch. The extended
    // header takes the body size as an argument, the short one through dwLength.
    frame.resize(MediaStreamFormat::kFrameHeaderExSize + m_body.size());
    MediaStreamFormat::EncodeFrameHeaderEx(header, bodySize, frame.data());
    std::copy(m_body.begin(), m_body.end(), frame.begin() + MediaStreamFormat::kFrameHeaderExSize);
  } else {
    header.dwLength = bodySize;
    frame.resize(MediaStreamFormat::kFrameHeaderSize + m_body.size());
    MediaStreamFormat::EncodeFrameHeader(header, frame.data());
    std::copy(m_body.begin(), m_body.end(), frame.begin() + MediaStreamFormat::kFrameHeaderSize);
  }
}
