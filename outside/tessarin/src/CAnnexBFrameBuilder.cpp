#include "CAnnexBFrameBuilder.h"

namespace {

constexpr uint8_t kStartCode[4] = {0x00, 0x00, 0x00, 0x01};

// H.264 NAL unit types.
constexpr uint8_t kH264Idr = 5;
constexpr uint8_t kH264Sps = 7;
constexpr uint8_t kH264Pps = 8;
constexpr uint8_t kH264Delimiter = 9;
// H.265 NAL unit types: 16 to 23 are the IRAP pictures (BLA, IDR, CRA and two reserved).
constexpr uint8_t kH265FirstIrap = 16;
constexpr uint8_t kH265LastIrap = 23;
constexpr uint8_t kH265Vps = 32;
constexpr uint8_t kH265Sps = 33;
constexpr uint8_t kH265Pps = 34;
constexpr uint8_t kH265Delimiter = 35;

}  // namespace

CAnnexBFrameBuilder::CAnnexBFrameBuilder(eNalSyntax syntax) : m_syntax(syntax) {}

uint8_t CAnnexBFrameBuilder::NalType(const NalUnit& unit) const {
  if (m_syntax == eNalSyntax::H264) return unit.pData[0] & 0x1F;
  return (unit.pData[0] >> 1) & 0x3F;
}

int CAnnexBFrameBuilder::ParameterSetKind(uint8_t byType) const {
  if (m_syntax == eNalSyntax::H264) {
    if (byType == kH264Sps) return 0;
    if (byType == kH264Pps) return 1;
    return -1;
  }
  if (byType == kH265Vps) return 0;
  if (byType == kH265Sps) return 1;
  if (byType == kH265Pps) return 2;
  return -1;
}

bool CAnnexBFrameBuilder::IsDelimiter(uint8_t byType) const {
  return byType == (m_syntax == eNalSyntax::H264 ? kH264Delimiter : kH265Delimiter);
}

bool CAnnexBFrameBuilder::IsKeyPicture(uint8_t byType) const {
  if (m_syntax == eNalSyntax::H264) return byType == kH264Idr;
  return byType >= kH265FirstIrap && byType <= kH265LastIrap;
}

void CAnnexBFrameBuilder::SplitUnits(const uint8_t* pData, std::size_t size) {
  m_units.clear();
  // Find every three-byte start code; a unit runs to the next one, less the zero bytes in front of
  // it (the fourth byte of a long start code, or trailing zeros).
  std::size_t i = 0;
  std::size_t unitBegin = size;  // none yet
  while (i + 3 <= size) {
    if (pData[i] == 0 && pData[i + 1] == 0 && pData[i + 2] == 1) {
      if (unitBegin < size) {
        std::size_t end = i;
        while (end > unitBegin && pData[end - 1] == 0) --end;
        if (end > unitBegin) m_units.push_back({pData + unitBegin, end - unitBegin});
      }
      i += 3;
      unitBegin = i;
    } else {
      ++i;
    }
  }
  if (unitBegin < size) {
    std::size_t end = size;
    while (end > unitBegin && pData[end - 1] == 0) --end;
    if (end > unitBegin) m_units.push_back({pData + unitBegin, end - unitBegin});
  }
  // A depacketiser that hands over a single unit without a start code.
  if (m_units.empty() && size > 0 && pData[0] != 0) m_units.push_back({pData, size});
}

void CAnnexBFrameBuilder::AppendUnit(std::vector<uint8_t>& out, const uint8_t* pData,
                                     std::size_t size) {
  out.insert(out.end(), kStartCode, kStartCode + 4);
  out.insert(out.end(), pData, pData + size);
}

void CAnnexBFrameBuilder::SetExtraData(const uint8_t* pData, std::size_t size) {
  if (pData == nullptr || size < 4) return;
  bool bAnnexB = (pData[0] == 0 && pData[1] == 0 && pData[2] == 1) ||
                 (pData[0] == 0 && pData[1] == 0 && pData[2] == 0 && pData[3] == 1);
  if (!bAnnexB) return;
  SplitUnits(pData, size);
  for (const NalUnit& unit : m_units) {
    int kind = ParameterSetKind(NalType(unit));
    if (kind >= 0) m_aParameterSets[kind].assign(unit.pData, unit.pData + unit.size);
  }
  m_units.clear();
}

bool CAnnexBFrameBuilder::Build(const uint8_t* pData, std::size_t size, bool bKeyFlag,
                                std::vector<uint8_t>& out, bool& bIsKeyFrame) {
  out.clear();
  bIsKeyFrame = false;
  if (pData == nullptr || size == 0) return false;
  SplitUnits(pData, size);
  if (m_units.empty()) return false;

  bool bKey = bKeyFlag;
  for (const NalUnit& unit : m_units) {
    uint8_t byType = NalType(unit);
    int kind = ParameterSetKind(byType);
    if (kind >= 0) m_aParameterSets[kind].assign(unit.pData, unit.pData + unit.size);
    if (IsKeyPicture(byType)) bKey = true;
  }

  const std::size_t kinds = m_syntax == eNalSyntax::H264 ? 2 : 3;
  if (bKey) {
    for (std::size_t kind = 0; kind < kinds; ++kind) {
      if (m_aParameterSets[kind].empty()) return false;
    }
  }
  out.reserve(size + 64 + (bKey ? m_aParameterSets[0].size() + m_aParameterSets[1].size() +
                                      m_aParameterSets[2].size()
                                : 0));
  if (bKey) {
    for (std::size_t kind = 0; kind < kinds; ++kind) {
      AppendUnit(out, m_aParameterSets[kind].data(), m_aParameterSets[kind].size());
    }
  }
  for (const NalUnit& unit : m_units) {
    uint8_t byType = NalType(unit);
    if (IsDelimiter(byType)) continue;
    // A key frame's own parameter sets are already in front.
    if (bKey && ParameterSetKind(byType) >= 0) continue;
    AppendUnit(out, unit.pData, unit.size);
  }
  bIsKeyFrame = bKey;
  return !out.empty();
}
