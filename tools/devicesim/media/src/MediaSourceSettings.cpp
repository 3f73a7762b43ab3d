#include "MediaSourceSettings.h"

namespace DeviceSimMedia {

namespace {

MediaSourceSettings Preset(uint32_t dwChannel, eStreamKind eKind, uint16_t wWidth, uint16_t wHeight,
                           uint32_t dwBitRateBps) {
  MediaSourceSettings settings;
  settings.dwChannel = dwChannel;
  settings.eKind = eKind;
  settings.wWidth = wWidth;
  settings.wHeight = wHeight;
  settings.dwBitRateBps = dwBitRateBps;
  return settings;
}

// Loops longer than this would hold minutes of video per look.
constexpr uint32_t kMaxLoopFrames = 3000;

}  // namespace

MediaSourceSettings MediaSourceSettings::MainStream(uint32_t dwChannel, bool bFullHd) {
  return bFullHd ? Preset(dwChannel, eStreamKind::Main, 1920, 1080, 8000000)
                 : Preset(dwChannel, eStreamKind::Main, 1280, 720, 4000000);
}

MediaSourceSettings MediaSourceSettings::SubStream(uint32_t dwChannel, bool bD1) {
  return bD1 ? Preset(dwChannel, eStreamKind::Sub, 704, 576, 768000)
             : Preset(dwChannel, eStreamKind::Sub, 640, 360, 512000);
}

uint32_t MediaSourceSettings::LoopFrames() const {
  if (dwKeyFrameInterval == 0) return 0;
  const uint32_t dwIntervals =
      dwLoopFrames == 0 ? 1 : (dwLoopFrames + dwKeyFrameInterval - 1) / dwKeyFrameInterval;
  return dwIntervals * dwKeyFrameInterval;
}

VideoLoopKey MediaSourceSettings::LoopKey() const {
  VideoLoopKey key;
  key.wWidth = wWidth;
  key.wHeight = wHeight;
  key.byFrameRate = byFrameRate;
  key.dwKeyFrameInterval = dwKeyFrameInterval;
  key.dwLoopFrames = LoopFrames();
  key.dwBitRateBps = dwBitRateBps;
  key.dwLook = Look();
  return key;
}

bool MediaSourceSettings::IsValid(std::string* pstrReason) const {
  const char* pszReason = nullptr;
  if (wWidth < 16 || wHeight < 16 || wWidth > 4096 || wHeight > 4096 || wWidth % 2 != 0 ||
      wHeight % 2 != 0) {
    pszReason = "picture size must be even and between 16 and 4096";
  } else if (byFrameRate == 0 || 1000 % byFrameRate != 0) {
    pszReason = "frame rate must divide a second into whole milliseconds";
  } else if (dwKeyFrameInterval == 0 || dwKeyFrameInterval > kMaxLoopFrames) {
    pszReason = "key-frame interval must be 1 to 3000 frames";
  } else if (LoopFrames() > kMaxLoopFrames) {
    pszReason = "loop must be at most 3000 frames";
  } else if (dwBitRateBps < 8000) {
    pszReason = "bit rate must be at least 8000 bit/s";
  } else if (eAudio != eAudioCodec::None && eAudio != eAudioCodec::G711ALaw &&
             eAudio != eAudioCodec::ImaAdpcm) {
    pszReason = "unknown audio codec";
  }
  if (pszReason != nullptr && pstrReason != nullptr) *pstrReason = pszReason;
  return pszReason == nullptr;
}

}  // namespace DeviceSimMedia
