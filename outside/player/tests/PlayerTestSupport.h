#pragma once

// What the player's API tests share: the test media (encoded once per test program), a recorder
// of display callbacks, a capturing video surface, waiting helpers and running reader programs.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "CTestMedia.h"
#include "Kesto_MP4Play.h"
#include "VideoSurface.h"

namespace PlayerTest {

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 240;
inline constexpr int kFrames = 50;
inline constexpr int kGop = 10;

struct tagMedia {
  std::vector<TestMedia::tagEncodedFrame> frames;
  std::vector<uint32_t> checksums;  // of a plain libavcodec decode, in order
};
// 50 pictures of 320 x 240, a key frame every 10.
const tagMedia& H264();
const tagMedia& Mpeg4();

// One second of a 440 Hz tone as G.711 A-law frames of 320 bytes.
const std::vector<std::vector<uint8_t>>& G711Audio();

// A record file of the H.264 pictures (22-byte headers, codec 4), with an audio frame behind each
// picture; removed when the object goes.
class CRecordFile {
 public:
  explicit CRecordFile(const std::string& name, bool withAudio = true);
  ~CRecordFile();
  const std::string& Path() const { return m_path; }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::string m_path;
  std::vector<uint8_t> m_bytes;
};

// Collects what the display callback of a port receives.
class CDisplayRecorder {
 public:
  struct tagShown {
    uint32_t dwChecksum;
    int32_t iWidth;
    int32_t iHeight;
    uint32_t dwStampMs;
    std::vector<uint8_t> picture;  // kept only when asked
    std::chrono::steady_clock::time_point shownAt;  // when the display callback ran
  };
  // Installs the recorder's callback on the port and forgets earlier pictures.
  static void Install(int32_t port, bool keepPictures = false);
  static std::vector<tagShown> Shown(int32_t port);
  static std::size_t Count(int32_t port);
  // Waits until the port has shown at least `count` pictures.
  static bool WaitForCount(int32_t port, std::size_t count,
                           std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // Runs `action` on the port's thread inside the next display callback.
  static void RunInNextCallback(int32_t port, std::function<void()> action);
};

// A video surface without a window: it keeps every picture presented to it.
class CCaptureSurface {
 public:
  struct tagPicture {
    int32_t iWidth = 0;
    int32_t iHeight = 0;
    std::vector<uint8_t> pixels;  // B, G, R, X, rows without padding
    uint8_t Channel(int x, int y, int channel) const {
      return pixels[(static_cast<std::size_t>(y) * iWidth + x) * 4 + channel];
    }
    double MeanGreen() const;
  };
  CCaptureSurface();
  ~CCaptureSurface();
  VideoSurfaceHandle Handle() const { return m_hSurface; }
  std::vector<tagPicture> Pictures();
  std::size_t Count();
  bool WaitForCount(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(60));

 private:
  static void Present(void* pContext, const VideoSurfaceFrame* pFrame);
  static void Clear(void* pContext);
  VideoSurfaceHandle m_hSurface = VIDEOSURFACE_NONE;
  std::mutex m_mutex;
  std::vector<tagPicture> m_pictures;
};

// Feeds bytes to a stream port in chunks, retrying a chunk the port refuses while its buffer is
// full. False when the port refused for another reason or stayed full for 60 seconds.
bool Feed(int32_t port, const std::vector<uint8_t>& bytes, std::size_t chunk);

// Polls until the condition holds; false after the time-out.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Runs a program by absolute path and returns its standard output; exit code in `exitCode`.
std::string RunProgram(const std::vector<std::string>& arguments, int& exitCode);

}  // namespace PlayerTest
