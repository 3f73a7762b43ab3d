// What the camera control's live cells add to the player: 16 ports of a 704x576 H.264 stream
// (Baseline, about 2 Mbit/s, paced at 1 x by their time stamps) played into a 16-cell grid of
// video surfaces, once with each port's picture passed to the cell's draw callback while a
// positioning drag runs in every cell (the frame drawn on every picture: the callback's worst
// case), once into bare player ports without a callback. The two alternate three times in one
// run and the medians are reported.
//
// cpu_ms_cell_s: process CPU milliseconds per cell and second of stream; drops: pictures a port
// did not show, per 1000; ratio = overlay / bare. Run it pinned (taskset -c 4-7) on a machine as
// quiet as can be had; CI builds it and does not run it.
//
// Figures on a machine shared with other builds (load average 16-26 on 8 cores), taskset -c 4-7,
// medians of the 3 alternating rounds, two runs:
//
//   run | overlay cpu_ms_cell_s | bare cpu_ms_cell_s | ratio | drops (both)
//     A |                  30.0 |               31.0 |  0.97 | 0
//     B |                  33.2 |               30.7 |  1.08 | 0
//
// The frame costs less than the rounds differ: the callback adds no measurable load per cell.

#include <benchmark/benchmark.h>

#include <array>

#include "CClickToPosition.h"
#include "PlayerBenchKit.h"

namespace {

using namespace PlayerBenchKit;

constexpr int kCells = 16;

std::array<CameraCore::CPositionDrag, kCells>& Drags() {
  static auto* pDrags = new std::array<CameraCore::CPositionDrag, kCells>();
  return *pDrags;
}

// The live cell's draw callback, as the camera control registers it for each stream.
void DrawCell(int32_t /*nPort*/, void* pDrawContext, uintptr_t nUser) {
  auto* pContext = static_cast<MP4PlayDrawContext*>(pDrawContext);
  CameraCore::DrawDragOnPicture(*reinterpret_cast<const CameraCore::CPositionDrag*>(nUser), pContext->pPixels,
                                pContext->nWidth, pContext->nHeight, pContext->nStride);
}

struct tagCase {
  double dCpuMsPerCellSecond = 0;
  double dDropsPerThousand = 0;
};

tagCase Run(const tagStream& stream, bool bOverlay) {
  const tagPlayerRun run = PlayIntoGrid(stream, kCells, kPictures, [bOverlay](int port) {
    if (!bOverlay) return;
    CameraCore::CPositionDrag& drag = Drags()[static_cast<std::size_t>(port)];
    drag.SetViewSize(480, 270);
    drag.Press(40, 30);
    drag.Move(240, 180);
    MP4Play_RigisterDrawFun(port, DrawCell, reinterpret_cast<uintptr_t>(&drag));
  });
  if (bOverlay) {
    for (int port = 0; port < kCells; ++port) {
      MP4Play_RigisterDrawFun(port, nullptr, 0);
      Drags()[static_cast<std::size_t>(port)].Release();
    }
  }
  tagCase stCase;
  const double dStreamSeconds = kPictures / 25.0;
  const double dPictures = run.dShownShare * kCells * kPictures;
  stCase.dCpuMsPerCellSecond = run.dCpuPerPicture * dPictures * 1000 / (kCells * dStreamSeconds);
  stCase.dDropsPerThousand = (1.0 - run.dShownShare) * 1000;
  return stCase;
}

void BM_CameraLiveCells(benchmark::State& state) {
  App();
  const tagStream& stream = Stream(704, 576, false);
  std::vector<double> overlay, bare, overlayDrops, bareDrops;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const tagCase stOverlay = Run(stream, true);
      const tagCase stBare = Run(stream, false);
      overlay.push_back(stOverlay.dCpuMsPerCellSecond);
      bare.push_back(stBare.dCpuMsPerCellSecond);
      overlayDrops.push_back(stOverlay.dDropsPerThousand);
      bareDrops.push_back(stBare.dDropsPerThousand);
    }
  }
  state.counters["overlay_cpu_ms_cell_s"] = Median(overlay);
  state.counters["bare_cpu_ms_cell_s"] = Median(bare);
  state.counters["overlay_drops_per_1000"] = Median(overlayDrops);
  state.counters["bare_drops_per_1000"] = Median(bareDrops);
  state.counters["ratio"] = Median(bare) > 0 ? Median(overlay) / Median(bare) : 0;
}
BENCHMARK(BM_CameraLiveCells)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
