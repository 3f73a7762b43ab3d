#pragma once

// What the player benchmarks share: the encoded test streams, process CPU time, medians, the
// offscreen grid of video surfaces and the play of N ports of a stream into it until every port
// has shown every picture.

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "CTestMedia.h"
#include "CVideoSurface.h"
#include "Kesto_MP4Play.h"
#include "MediaStreamFormat.h"

namespace PlayerBenchKit {

constexpr int kPictures = 100;  // 4 seconds at 25 fps
constexpr int kCapacityPictures = 250;  // 10 seconds
constexpr int kGop = 25;
constexpr int kRounds = 3;
// Pictures a decoder may still hold back for reordering at the end of a stream with B-frames.
constexpr uint32_t kHeldBack = 4;

struct tagStream {
  std::vector<TestMedia::tagEncodedFrame> frames;
  std::vector<uint8_t> bytes;  // in the suite's stream format
};

inline const tagStream& Stream(int width, int height, bool highProfile, int pictures = kPictures) {
  static std::map<std::tuple<int, bool, int>, tagStream> s_streams;
  tagStream& stream = s_streams[{width, highProfile, pictures}];
  if (stream.frames.empty()) {
    TestMedia::tagEncodeOptions options;
    // Camera-like rates.
    options.i64BitRate = width >= 1920 ? 6000000 : width >= 1280 ? 4000000 : 2000000;
    options.iNoise = 6;
    options.bHighProfile = highProfile;
    stream.frames =
        TestMedia::EncodeVideo(TestMedia::eVideo::H264, width, height, pictures, kGop, options);
    stream.bytes = TestMedia::BuildStream(stream.frames, {});
  }
  return stream;
}

inline double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

inline QApplication& App() {
  static int s_argc = 1;
  static char s_name[] = "KestoPlayerBenchKit";
  static char* s_argv[] = {s_name, nullptr};
  static QApplication* s_pApp = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(s_argc, s_argv);
  }();
  return *s_pApp;
}

// A 1920 x 1080 window split into a grid of `cells` video-surface widgets.
struct CGrid {
  QWidget window;
  std::vector<Platform::CVideoSurface*> surfaces;
  explicit CGrid(int cells) {
    const int columns = static_cast<int>(std::ceil(std::sqrt(cells)));
    auto* pLayout = new QGridLayout(&window);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < cells; ++i) {
      auto* pSurface = new Platform::CVideoSurface(&window);
      pLayout->addWidget(pSurface, i / columns, i % columns);
      surfaces.push_back(pSurface);
    }
    window.resize(1920, 1080);
    window.show();
    QApplication::processEvents();
  }
};

struct tagPlayerRun {
  double dCpuPerPicture = 0;
  double dWallSeconds = 0;
  double dPaintedShare = 0;  // pictures the widgets showed, per picture the ports showed
  double dShownShare = 0;    // pictures the ports showed, per picture of the stream
};

// Plays the stream on `ports` ports into the grid's widgets until every port has shown every
// picture (or a minute has passed).
inline tagPlayerRun PlayIntoGrid(const tagStream& stream, int ports, int pictures,
                          const std::function<void(int port)>& fnBeforePlay = nullptr) {
  App();
  CGrid grid(ports);
  tagPlayerRun run;
  const auto wallStart = std::chrono::steady_clock::now();
  // Every port gets the whole clip before the first one plays: handing over the clips takes the
  // widget thread tens of milliseconds at 64 ports and more, and pictures of ports already
  // playing would meanwhile wait for it and count as unpainted, which a program fed by the
  // network block by block never sees. The CPU clock starts after the hand-over: copying a whole
  // clip into each port's fresh source buffer costs page faults (about a tenth of the player's
  // CPU at 704x576 in a profile) that a live feed, a frame at a time into a buffer that stays
  // small and warm, never has (its copy is a memcpy of one frame, about 1 us a picture).
  for (int port = 0; port < ports; ++port) {
    MP4Play_SetStreamOpenMode(port, MP4PLAY_STREAM_RECORDED);
    MP4Play_OpenStream(port, MediaStreamFormat::kFileHeaderTemplate, 19, 8192000);
    MP4Play_InputData(port, stream.bytes.data(), static_cast<uint32_t>(stream.bytes.size()));
    if (fnBeforePlay) fnBeforePlay(port);
  }
  const double cpuStart = ProcessCpuSeconds();
  for (int port = 0; port < ports; ++port)
    MP4Play_Play(port, grid.surfaces[static_cast<std::size_t>(port)]->handle());
  // The widget thread sleeps in its event loop between events, as a program's does; a timer
  // looks for the end: every picture shown, or, for streams with B-frames (whose last pictures
  // the decoder holds back until more input comes), all but those and no progress for 200 ms.
  QEventLoop loop;
  QTimer poll;
  uint64_t lastShown = 0;
  auto lastProgress = std::chrono::steady_clock::now();
  const auto shownByPorts = [&] {
    uint64_t shown = 0;
    for (int port = 0; port < ports; ++port) shown += MP4Play_GetCurrentFrameNum(port);
    return shown;
  };
  QObject::connect(&poll, &QTimer::timeout, [&] {
    const auto now = std::chrono::steady_clock::now();
    bool all = true;
    bool allButHeldBack = true;
    for (int port = 0; port < ports; ++port) {
      const uint32_t shown = MP4Play_GetCurrentFrameNum(port);
      all = all && shown >= static_cast<uint32_t>(pictures);
      allButHeldBack = allButHeldBack && shown + kHeldBack >= static_cast<uint32_t>(pictures);
    }
    const uint64_t shown = shownByPorts();
    if (shown != lastShown) {
      lastShown = shown;
      lastProgress = now;
    }
    const bool settled = allButHeldBack && now - lastProgress > std::chrono::milliseconds(200);
    if (all || settled || now - wallStart > std::chrono::seconds(60)) loop.quit();
  });
  poll.start(20);
  loop.exec();
  run.dWallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - lastProgress).count() > 0.1
          ? std::chrono::duration<double>(lastProgress - wallStart).count()
          : std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  QApplication::processEvents();
  const double shown = static_cast<double>(std::max<uint64_t>(1, shownByPorts()));
  run.dCpuPerPicture = (ProcessCpuSeconds() - cpuStart) / shown;
  uint64_t painted = 0;
  for (auto* pSurface : grid.surfaces) painted += pSurface->shownFrameCount();
  run.dPaintedShare = static_cast<double>(painted) / shown;
  run.dShownShare = shown / (static_cast<double>(ports) * pictures);
  for (int port = 0; port < ports; ++port) MP4Play_CloseStream(port);
  return run;
}

}  // namespace PlayerBenchKit
