#include "CameraMirror.h"

#include <algorithm>
#include <cstring>

#include <string.h>  // explicit_bzero

namespace CameraConfig {

CCameraMirror::CCameraMirror() {
  for (int32_t i = 0; i < kBlockCount; ++i) {
    const uint32_t dwSize = BlockInfo(static_cast<eBlock>(i)).dwSize;
    m_aCopies[i].vecWorking.assign(dwSize, 0);
    m_aCopies[i].vecSnapshot.assign(dwSize, 0);
  }
}

void CCameraMirror::Bind(int32_t hUser) {
  if (hUser != m_hUser) Wipe();
  m_hUser = hUser;
}

void CCameraMirror::Wipe() {
  for (auto& stCopies : m_aCopies) {
    // Overwritten in place, since the copies hold passwords: explicit_bzero is a clearing the
    // compiler keeps, at the speed of memset (a loop of volatile byte stores is many times
    // slower, and the mirror is wiped for every login bound and every dialog closed).
    for (auto* pvecCopy : {&stCopies.vecWorking, &stCopies.vecSnapshot}) {
      if (!pvecCopy->empty()) explicit_bzero(pvecCopy->data(), pvecCopy->size());
    }
  }
  m_stDeviceTitleFont = {};
  for (auto* pastFonts : {m_astChannelFonts, m_astOsdText1Fonts, m_astOsdText2Fonts, m_astAlarmInFonts,
                          m_astAlarmOutFonts})
    std::fill_n(pastFonts, kMaxChannels, LatticeFont{});
  m_hUser = -1;
}

void FontFromTitle(const std::vector<uint8_t>& vecBlock, std::size_t entryOffset, LatticeFont& stFont) {
  if (Get32(vecBlock, entryOffset + Title::kFlag) == 0) return;
  stFont = {};
  stFont.m_nHeight = Get32(vecBlock, entryOffset + Title::kFontHeight);
  stFont.m_nWeight = Get32(vecBlock, entryOffset + Title::kWeight);
  stFont.m_byCharSet = static_cast<uint8_t>(Get32(vecBlock, entryOffset + Title::kCharset));
  stFont.m_byOutPrecision = 3;
  stFont.m_byClipPrecision = 2;
  stFont.m_byQuality = 1;
  stFont.m_byPitchAndFamily = 2;
  const std::string strFace = GetText(vecBlock, entryOffset + Title::kFace, Title::kFaceBytes);
  std::memcpy(stFont.m_szFaceName, strFace.data(), std::min(strFace.size(), sizeof stFont.m_szFaceName - 1));
}

std::string DeviceNameOf(const CCameraMirror& mirror) {
  return Utf8Of(GetWideText(mirror.Working(eBlock::eDevice), Device::kTitle + Title::kText, Title::kTextChars));
}

std::string ChannelTitleOf(const CCameraMirror& mirror, int32_t nChannel) {
  if (nChannel < 0 || static_cast<std::size_t>(nChannel) >= kMaxChannels) return {};
  const std::size_t entry = Picture::kTitles + Title::kSize * static_cast<std::size_t>(nChannel);
  return Utf8Of(GetWideText(mirror.Working(eBlock::ePicture), entry + Title::kText, Title::kTextChars));
}

}  // namespace CameraConfig
