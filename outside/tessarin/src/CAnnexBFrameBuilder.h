#pragma once

// Rewrites H.264 and H.265 access units for the suite's players: four-byte start codes, no access
// unit delimiters, and the parameter sets in front of every key frame, so that a decoder can start
// at any key frame. It remembers the last parameter set of each kind, from the session description
// and from the stream itself. Used by one thread.

#include <cstddef>
#include <cstdint>
#include <vector>

class CAnnexBFrameBuilder {
 public:
  enum class eNalSyntax { H264, H265 };

  explicit CAnnexBFrameBuilder(eNalSyntax syntax);

  // Takes the parameter sets of Annex B extra data (start codes in front of each unit); other extra
  // data is ignored and the stream's own parameter sets are waited for.
  void SetExtraData(const uint8_t* pData, std::size_t size);

  // Builds the body of one access unit into `out` (replacing its content). `bKeyFlag` is the
  // demuxer's key mark; an IDR (H.264) or IRAP (H.265) picture makes a key frame too. Returns false,
  // with nothing to deliver, for a unit without any NAL unit and for a key frame while some
  // parameter set is still unknown.
  bool Build(const uint8_t* pData, std::size_t size, bool bKeyFlag, std::vector<uint8_t>& out,
             bool& bIsKeyFrame);

 private:
  struct NalUnit {
    const uint8_t* pData;
    std::size_t size;
  };
  // Index into m_aParameterSets, or -1 for a unit that is no parameter set.
  int ParameterSetKind(uint8_t byType) const;
  uint8_t NalType(const NalUnit& unit) const;
  bool IsDelimiter(uint8_t byType) const;
  bool IsKeyPicture(uint8_t byType) const;
  void SplitUnits(const uint8_t* pData, std::size_t size);
  static void AppendUnit(std::vector<uint8_t>& out, const uint8_t* pData, std::size_t size);

  eNalSyntax m_syntax;
  // H.264: SPS, PPS. H.265: VPS, SPS, PPS.
  std::vector<uint8_t> m_aParameterSets[3];
  std::vector<NalUnit> m_units;
};
