// What the cover window's overlay adds to a live picture: one 704x576 H.264 stream (Baseline,
// about 2 Mbit/s, paced at 1 x by its time stamps) played into a 705 x 577 video surface, once
// with every picture passed to the draw callback that paints the cover window's overlay (two
// grey areas and the 16 x 12 grid, exactly as the window paints them), once bare. The two
// alternate three times in one run and the medians are reported.
//
// cpu_ms_frame: process CPU milliseconds per shown picture (decode, overlay, show);
// overlay_us_frame: thread CPU microseconds spent in the callback per picture; ratio =
// overlay / bare. Run it pinned (taskset -c 4-7) on a machine as quiet as can be had; CI builds
// it and does not run it.
//
// Figures on a machine shared with other builds (load average 23-26 on 8 cores), taskset -c 4-7,
// plain RelWithDebInfo build, medians of the 3 alternating rounds, two runs:
//
//   run | overlay cpu_ms_frame | bare cpu_ms_frame | overlay_us_frame | ratio
//     A |                 4.52 |              3.68 |              736 |  1.23
//     B |                 4.40 |              3.81 |              708 |  1.15
//
// The overlay costs about 0.7 ms of one core per picture (under 2 % of a core at 25 pictures a
// second), a sixth to a fifth of what decoding and showing the picture cost.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <ctime>
#include <memory>

#include "CAreaDialogs.h"
#include "PlayerBenchKit.h"

namespace {

using namespace PlayerBenchKit;

double ThreadCpuSeconds() {
  timespec stNow{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &stNow);
  return static_cast<double>(stNow.tv_sec) + static_cast<double>(stNow.tv_nsec) * 1e-9;
}

// The cover window with two areas, as the dialog shows a camera's record.
struct tagOverlay {
  std::vector<uint8_t> vecRecord = std::vector<uint8_t>(CameraConfig::AreaRecord::kSize, 0);
  std::unique_ptr<CameraConfig::CAreaListModel> pModel;
  std::unique_ptr<CameraConfig::CAreaListWnd> pWindow;
  double dCallbackSeconds = 0;
  uint64_t u64Pictures = 0;
  tagOverlay() {
    const int32_t anAreas[2][4] = {{132, 96, 308, 288}, {440, 336, 660, 528}};
    for (std::size_t i = 0; i < 2; ++i) {
      const std::size_t entry = CameraConfig::AreaRecord::Entry(i);
      CameraConfig::Set32(vecRecord, entry, 1);
      CameraConfig::Set32(vecRecord, entry + 4, 1);
      for (std::size_t k = 0; k < 4; ++k) CameraConfig::Set32(vecRecord, entry + 8 + 4 * k, anAreas[i][k]);
    }
    pModel = std::make_unique<CameraConfig::CAreaListModel>(vecRecord, CameraConfig::CAreaListModel::kCoverAreas);
    pWindow = std::make_unique<CameraConfig::CAreaListWnd>(*pModel, nullptr);
  }
};

// The live picture window's draw callback: the picture's pixels wrapped in an image and the
// window's overlay painted on them.
void DrawCover(int32_t /*nPort*/, void* pDrawContext, uintptr_t nUser) {
  auto* pContext = static_cast<MP4PlayDrawContext*>(pDrawContext);
  auto* pOverlay = reinterpret_cast<tagOverlay*>(nUser);
  const double dStart = ThreadCpuSeconds();
  QImage image(pContext->pPixels, pContext->nWidth, pContext->nHeight, pContext->nStride, QImage::Format_RGB32);
  QPainter painter(&image);
  pOverlay->pWindow->DrawOverlay(painter);
  painter.end();
  pOverlay->dCallbackSeconds += ThreadCpuSeconds() - dStart;
  ++pOverlay->u64Pictures;
}

struct tagCase {
  double dCpuMsPerFrame = 0;
  double dOverlayUsPerFrame = 0;
};

tagCase Run(const tagStream& stream, bool bOverlay) {
  tagOverlay stOverlay;
  const tagPlayerRun run = PlayIntoGrid(stream, 1, kPictures, [&](int port) {
    if (bOverlay) MP4Play_RigisterDrawFun(port, DrawCover, reinterpret_cast<uintptr_t>(&stOverlay));
  });
  if (bOverlay) MP4Play_RigisterDrawFun(0, nullptr, 0);
  tagCase stCase;
  stCase.dCpuMsPerFrame = run.dCpuPerPicture * 1000;
  if (stOverlay.u64Pictures > 0)
    stCase.dOverlayUsPerFrame = stOverlay.dCallbackSeconds * 1e6 / static_cast<double>(stOverlay.u64Pictures);
  return stCase;
}

void BM_CoverOverlayOnLivePicture(benchmark::State& state) {
  App();
  const tagStream& stream = Stream(704, 576, false);
  std::vector<double> overlay, bare, callback;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const tagCase stOverlay = Run(stream, true);
      const tagCase stBare = Run(stream, false);
      overlay.push_back(stOverlay.dCpuMsPerFrame);
      callback.push_back(stOverlay.dOverlayUsPerFrame);
      bare.push_back(stBare.dCpuMsPerFrame);
    }
  }
  state.counters["overlay_cpu_ms_frame"] = Median(overlay);
  state.counters["bare_cpu_ms_frame"] = Median(bare);
  state.counters["overlay_us_frame"] = Median(callback);
  state.counters["ratio"] = Median(bare) > 0 ? Median(overlay) / Median(bare) : 0;
}
BENCHMARK(BM_CoverOverlayOnLivePicture)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
