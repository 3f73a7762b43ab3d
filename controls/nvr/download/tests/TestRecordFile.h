#pragma once

// A local record file for the player tests: the record file header followed by 50 video frames
// (two seconds) of the virtual device's H.264 pictures of that size, starting at the time given.

#include <cstdint>
#include <string>
#include <vector>

#include "CLiveMediaSource.h"
#include "MediaStreamFormat.h"
#include "PlatformTestFolder.h"

namespace NvrDownloadTest {

inline bool WriteTestRecord(const std::string& strPath, uint16_t wWidth, uint16_t wHeight, uint32_t dwBitRateBps,
                            uint64_t qwStartMs) {
  DeviceSimMedia::MediaSourceSettings stSettings = DeviceSimMedia::MediaSourceSettings::MainStream(0);
  stSettings.wWidth = wWidth;
  stSettings.wHeight = wHeight;
  stSettings.dwBitRateBps = dwBitRateBps;
  DeviceSimMedia::CLiveMediaSource source(stSettings, qwStartMs);
  std::vector<uint8_t> vecFile(MediaStreamFormat::kFileHeaderTemplate,
                               MediaStreamFormat::kFileHeaderTemplate + MediaStreamFormat::kFileHeaderSize);
  DeviceSimMedia::MediaFrame stFrame;
  for (int nVideo = 0; nVideo < 50 && source.Next(stFrame);) {
    if (!stFrame.IsVideo()) continue;
    stFrame.AppendTo(vecFile);
    ++nVideo;
  }
  return PlatformTest::WriteFile(strPath, std::string(vecFile.begin(), vecFile.end()));
}

}  // namespace NvrDownloadTest
