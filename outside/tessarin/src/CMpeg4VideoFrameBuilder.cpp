#include "CMpeg4VideoFrameBuilder.h"

namespace {

constexpr uint8_t kVopStartCode = 0xB6;
constexpr uint8_t kVosStartCode = 0xB0;
constexpr uint8_t kFirstVolStartCode = 0x20;
constexpr uint8_t kLastVolStartCode = 0x2F;

// Offset of the first start code 00 00 01 xx with xx satisfying `match`, or `size`.
template <typename TMatch>
std::size_t FindStartCode(const uint8_t* pData, std::size_t size, TMatch match) {
  for (std::size_t i = 0; i + 4 <= size; ++i) {
    if (pData[i] == 0 && pData[i + 1] == 0 && pData[i + 2] == 1 && match(pData[i + 3])) return i;
  }
  return size;
}

bool IsVol(uint8_t byCode) { return byCode >= kFirstVolStartCode && byCode <= kLastVolStartCode; }

}  // namespace

void CMpeg4VideoFrameBuilder::SetExtraData(const uint8_t* pData, std::size_t size) {
  if (pData == nullptr || size < 4) return;
  if (FindStartCode(pData, size, IsVol) == size) return;
  m_configuration.assign(pData, pData + size);
}

bool CMpeg4VideoFrameBuilder::Build(const uint8_t* pData, std::size_t size, bool bKeyFlag,
                                    std::vector<uint8_t>& out, bool& bIsKeyFrame) {
  out.clear();
  bIsKeyFrame = false;
  if (pData == nullptr) return false;
  std::size_t vop = FindStartCode(pData, size, [](uint8_t c) { return c == kVopStartCode; });
  if (vop == size) return false;
  // vop_coding_type, the two bits after the start code: 0 is an I-VOP.
  bool bKey = bKeyFlag;
  if (vop + 4 < size && (pData[vop + 4] >> 6) == 0) bKey = true;

  bool bCarriesConfiguration = FindStartCode(pData, vop, IsVol) < vop;
  if (bCarriesConfiguration) {
    // Everything in front of the VOP is the configuration this frame brings (VOS, VO, VOL, user
    // data); it replaces the one kept.
    std::size_t begin = FindStartCode(pData, vop, [](uint8_t c) { return c == kVosStartCode; });
    if (begin == vop) begin = 0;
    m_configuration.assign(pData + begin, pData + vop);
  }
  if (bKey && !bCarriesConfiguration) {
    if (m_configuration.empty()) return false;
    out.reserve(m_configuration.size() + size);
    out.insert(out.end(), m_configuration.begin(), m_configuration.end());
  }
  out.insert(out.end(), pData, pData + size);
  bIsKeyFrame = bKey;
  return true;
}
