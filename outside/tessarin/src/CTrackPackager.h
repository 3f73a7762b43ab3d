#pragma once

// Turns the packets of one track into frames of the suite's media stream format: the body as the
// suite's decoders take it (see Tessarin.h) behind the frame header of the track's codec. One
// thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "CAdtsHeaderWriter.h"
#include "CAnnexBFrameBuilder.h"
#include "CMpeg4VideoFrameBuilder.h"

class CTrackPackager {
 public:
  enum class eTrackCodec { H264, H265, Mpeg4Video, Aac, G711ALaw, G711MuLaw, G726At24k };

  // A body larger than this is dropped: it would not fit the players' stream buffers.
  static constexpr std::size_t kMaxBodyBytes = 8 * 1024 * 1024;

  // False when the track cannot be delivered (AAC without a configuration ADTS can describe).
  bool Initialise(eTrackCodec codec, const uint8_t* pExtraData, std::size_t extraDataSize);

  bool IsVideo() const;
  uint8_t Codec() const;  // the frame header's codec value

  // Builds the body of one packet. Returns false, with nothing to deliver, when the packet yields
  // no frame (see the builders) or is too large. `byFrameType` is 1, 2 or 8.
  bool BuildBody(const uint8_t* pData, std::size_t size, bool bKeyFlag, uint8_t& byFrameType);

  // The whole frame of the last body built: the 22-byte extended header for H.264 and H.265, the
  // 18-byte header otherwise, then the body.
  void EncodeFrame(uint8_t byFrameType, uint32_t dwSourceValue, uint32_t dwTimeStamp90kHz,
                   std::vector<uint8_t>& frame) const;

 private:
  eTrackCodec m_codec = eTrackCodec::H264;
  std::unique_ptr<CAnnexBFrameBuilder> m_pAnnexB;
  CMpeg4VideoFrameBuilder m_mpeg4;
  CAdtsHeaderWriter m_adts;
  std::vector<uint8_t> m_body;
};
