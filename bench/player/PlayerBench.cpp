// What the player library costs per picture, beside two anchors measured in the same run:
//   - decode: a plain single-threaded libavcodec decode of the same stream, as many streams at
//     once on threads of their own as the player case has ports;
//   - decode+convert: the same decode, each picture then scaled and converted to B, G, R, X at
//     the size the window shows in one libswscale pass (bilinear), what a plain player does
//     before it paints.
// The player case opens N ports as recorded streams (paced at 1 x by their time stamps, 25
// pictures a second each, as a live grid shows them), plays each into its own video-surface
// widget of a shown 1920 x 1080 grid window (offscreen Qt platform) and runs the widget thread's
// event loop until every port has shown every picture (with B-frames: all but the few the
// decoder holds back at the end of a stream). Process CPU time over each run, divided by the
// pictures shown, is the cost per picture; the three runs alternate three times and the medians
// are reported, with the player's ratio to each anchor.
//
// Streams: H.264 at 704x576 (16 ports, about 2 Mbit/s), 1280x720 (9 ports, 4 Mbit/s) and
// 1920x1080 (4 ports, 6 Mbit/s), each as Baseline (one reference, no B-frames, x264 ultrafast)
// and as High profile (CABAC, three B-frames, three references, x264 veryfast).
//
// BM_PlayerCapacity/N plays N 704x576 Baseline streams for 10 s into an N-cell grid and says
// whether the pictures were shown in real time (real_time 1): at most one in 1000 left unpainted
// and the last one within 5 % of the clip's length. BM_FfmpegCapacity/N runs N
// `ffmpeg -threads 1 -re` decodes of the same clip at once and says whether all ended within 5 %
// of what one decode alone takes. Run the whole program pinned (taskset -c 0-7, or fewer cores)
// and read both series side by side.
//
// Figures on a machine shared with other builds (load average 20-30 on 8 cores), taskset -c 4-7,
// CPU ms per picture, medians of the 3 alternating rounds; "before" is the player before the
// one-pass conversion, the conversion right after decoding and the painting of the bars only:
//
//   stream             ports | before: player decode ratio | after: player decode ratio | after
//                            |                              |                             | /conv
//   704x576 Baseline      16 |          1.52   0.70   2.17  |         1.06   0.58   1.82  |  1.05
//   704x576 High          16 |          3.14   2.46   1.28  |         2.42   2.14   1.13  |  0.94
//   1280x720 Baseline      9 |          2.56   1.25   2.04  |         2.00   1.14   1.76  |  1.01
//   1280x720 High          9 |          5.92   4.81   1.23  |         5.18   5.15   1.01  |  1.01
//   1920x1080 Baseline     4 |          4.99   2.07   2.41  |         3.78   1.76   2.15  |  1.08
//   1920x1080 High         4 |         10.94   9.44   1.16  |         9.96   8.71   1.14  |  1.04
//
// ("/conv": the player over decode+convert; before it was 1.22, 0.94, 1.24, 1.15, 1.09, 1.06.)
// Another run (player / decode): before 2.17, 1.30, 2.41, 1.21, 2.78, 1.37; after 2.12, 1.28,
// 1.86, 1.17, 2.15, 1.29: runs differ by up to 0.3 in the ratio. Capacity (taskset -c 0-7, 10 s
// clips): see the note; on the shared machine every N left 1 to 18 pictures in 1000
// unpainted while the player kept the clock within 1 to 3 %.
//
// Then plain stores in the conversion, the next source rows asked for ahead, the decoder's input
// buffer reused, decoded pictures moved instead of referenced again, one queued take-over for
// all waiting surfaces. Player / decode per run, "before" and "after" runs alternating (load
// average 8-25, taskset -c 4-7):
//
//   stream              before (6 runs)                 median | after (3 runs)    median
//   704x576 Baseline    2.08 2.02 1.77 2.05 2.15 1.64   2.05   | 1.88 2.06 2.25    2.06
//   704x576 High        1.21 1.32 1.22 1.20 1.22 1.15   1.22   | 1.13 1.24 1.18    1.18
//   1280x720 Baseline   1.62 1.80 1.64 2.06 1.84 1.76   1.80   | 1.57 1.79 1.77    1.77
//   1280x720 High       1.15 1.12 1.16 1.16 1.27 1.13   1.16   | 1.09 1.13 1.30    1.13
//   1920x1080 Baseline  1.80 2.06 1.84 1.53 2.31 1.91   1.91   | 2.12 1.86 2.02    2.02
//   1920x1080 High      1.24 1.18 0.99 1.10 1.19 1.09   1.18   | 1.24 1.17 1.10    1.17
//
// Three more alternating pairs with the final code (load 8-17), before / after per stream in
// the order above: 1.71 1.99 2.06 / 2.21 1.94 1.62; 1.21 1.23 1.21 / 1.14 1.25 1.27;
// 1.65 1.80 1.66 / 1.61 1.77 1.98; 1.06 1.16 1.24 / 1.31 1.06 1.21; 1.58 1.91 2.03 /
// 1.75 1.74 2.10; 1.27 1.20 1.15 / 1.19 1.01 1.24.
// The player over decode+convert: before 0.91-1.33, after 0.97-1.21. The player alone
// (KESTO_BENCH_PLAYER_ONLY=1), six alternating pairs each, ms a picture after / before: 704x576
// Baseline 0.96 0.85 1.25 0.91 0.98 1.04, 1920x1080 Baseline 0.84 0.84 1.00 1.08 1.03 1.03: no
// change the machine's spread lets one see. What a picture costs beside its decode, from a
// profile of 704x576 Baseline (16 ports): the conversion ~11 % of the process's samples (its
// reads of the just-decoded picture, which has partly left the caches), the widget thread's copy
// into the backing store ~8 % (memory-bound on the backing store's side: a copy of the same rows
// into a cold 1920 x 1080 image takes 100-135 us, into a warm one 42-58 us), sleeping and waking
// ~7 %, the rest of Qt ~5 %, allocation ~2 %; libavcodec ~56 %.
//
// The same code on a quiet machine (load under 0.5, taskset -c 0-7), one run, CPU ms a picture:
//
//   stream             ports | player decode  ratio | decode+convert  player/conv
//   704x576 Baseline      16 |   0.91   0.60   1.52 |      0.96           0.95
//   704x576 High          16 |   2.39   2.07   1.15 |      2.39           1.00
//   1280x720 Baseline      9 |   1.79   1.10   1.62 |      1.81           0.99
//   1280x720 High          9 |   4.97   4.27   1.16 |      5.11           0.97
//   1920x1080 Baseline     4 |   3.11   1.97   1.58 |      3.60           0.86
//   1920x1080 High         4 |   8.22   7.19   1.14 |      9.14           0.90
//
// A profile of the player alone on 704x576 High (16 ports): libavcodec 80 % of the samples beside
// the clip encoder's, the conversion 4 %, sleeping and waking 7 %, Qt's copy into the backing
// store 1.2 %, Qt's other work 1.7 %, and 1.5 % clearing the decoder's frame pool as it first
// fills (about 7 pictures held per port: the queue and the last one kept for snapshots), a cost
// per decoder that the benchmark's 4 s clips do not spread out.
//
// 704x576 again, 16 ports, taskset -c 4-7, machine shared (load 22-38), five program runs, each
// the median of its three rounds alternating player and anchors; player over decode+convert:
//   CPU clock from before the clips were handed over: Baseline 1.08 1.15 1.01 1.13 1.14
//   (median 1.13, player 1.22 ms a picture), High 0.97 0.96 1.03 0.93 1.11 (median 0.97).
//   CPU clock from after the hand-over: Baseline 1.06 1.12 1.10 1.13 1.07 (median 1.10, player
//   1.14 ms), High 1.00 0.99 1.02 1.00 1.08 (median 1.00).
// A profile of the player alone on 704x576 Baseline (16 ports, perf --call-graph dwarf): the
// decoder 39 % of the samples (with 4 % clearing each new decoder's context and frame pool),
// handing the whole clips to the ports 10 % (page faults of the fresh source buffers: no longer
// counted, see PlayIntoGrid), the conversion 8 %, the widgets' painting into the backing store
// 9 %, the clip encoder 3 %. The painting is the part the decode+convert anchor does not do,
// and is about the Baseline gap above 1.0; Baseline is not at 1.0 on this machine.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "CTestMedia.h"
#include "CVideoSurface.h"
#include "Kesto_MP4Play.h"
#include "MediaStreamFormat.h"
#include "PlayerBenchKit.h"
#include "VideoSurfaceFit.h"

extern char** environ;

namespace {

using namespace PlayerBenchKit;

// CPU seconds per picture of `streams` plain decodes at once, each on a thread of its own (on a
// machine whose cores share caches one decode alone is faster than one of many); with a target
// size, each picture is also scaled and converted.
double AnchorCpuPerPicture(const tagStream& stream, int streams, int targetWidth = 0,
                           int targetHeight = 0) {
  std::atomic<int> decoded{0};
  const auto decodeAll = [&] {
    decoded += targetWidth > 0
                   ? TestMedia::DecodeAndConvertAll(TestMedia::eVideo::H264, stream.frames, 1,
                                                    targetWidth, targetHeight)
                   : TestMedia::DecodeAll(TestMedia::eVideo::H264, stream.frames, 1);
  };
  const double start = ProcessCpuSeconds();
  std::vector<std::thread> threads;
  for (int i = 0; i < streams; ++i) threads.emplace_back(decodeAll);
  for (std::thread& thread : threads) thread.join();
  return (ProcessCpuSeconds() - start) / decoded.load();
}

// The size a grid cell of `ports` shows a picture at.
VideoSurfaceFit::FitRect CellPicture(int ports, int width, int height) {
  App();
  CGrid grid(ports);
  const QWidget* pCell = grid.surfaces.front();
  return VideoSurfaceFit::Fit(width, height, pCell->width(), pCell->height());
}

void BM_MediaPath(benchmark::State& state) {
  const int ports = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));
  const bool high = state.range(3) != 0;
  const tagStream& stream = Stream(width, height, high);
  const VideoSurfaceFit::FitRect cell = CellPicture(ports, width, height);
  // KESTO_BENCH_PLAYER_ONLY=1 leaves the anchors out, for profiling the player alone.
  const bool playerOnly = std::getenv("KESTO_BENCH_PLAYER_ONLY") != nullptr;
  std::vector<double> decode, convert, player, painted, shown;
  for (auto _ : state) {
    const auto wallStart = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
      decode.push_back(playerOnly ? 1 : AnchorCpuPerPicture(stream, ports));
      convert.push_back(playerOnly ? 1 : AnchorCpuPerPicture(stream, ports, cell.iWidth, cell.iHeight));
      const tagPlayerRun run = PlayIntoGrid(stream, ports, kPictures);
      player.push_back(run.dCpuPerPicture);
      painted.push_back(run.dPaintedShare);
      shown.push_back(run.dShownShare);
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
  }
  const double decodeMs = Median(decode) * 1000;
  const double convertMs = Median(convert) * 1000;
  const double playerMs = Median(player) * 1000;
  state.counters["player_ms"] = playerMs;
  state.counters["decode_ms"] = decodeMs;
  state.counters["decode_convert_ms"] = convertMs;
  state.counters["player_per_decode"] = playerMs / decodeMs;
  state.counters["player_per_decode_convert"] = playerMs / convertMs;
  state.counters["player_min_ms"] = *std::min_element(player.begin(), player.end()) * 1000;
  state.counters["player_max_ms"] = *std::max_element(player.begin(), player.end()) * 1000;
  state.counters["painted"] = Median(painted);
  state.counters["shown"] = Median(shown);
  state.counters["cell_width"] = cell.iWidth;
  state.SetLabel(std::to_string(width) + "x" + std::to_string(height) +
                 (high ? " High" : " Baseline"));
}

void BM_PlayerCapacity(benchmark::State& state) {
  const int ports = static_cast<int>(state.range(0));
  const tagStream& stream = Stream(704, 576, false, kCapacityPictures);
  tagPlayerRun run;
  for (auto _ : state) {
    run = PlayIntoGrid(stream, ports, kCapacityPictures);
    state.SetIterationTime(run.dWallSeconds);
  }
  const double clip = kCapacityPictures / 25.0;
  // At most one picture in a thousand left unpainted (the widget thread late by a picture's
  // interval on a shared machine) and the last picture within 5 % of the clip's length.
  state.counters["real_time"] =
      run.dPaintedShare >= 0.999 && run.dShownShare >= 1.0 && run.dWallSeconds <= clip * 1.05;
  state.counters["wall_per_clip"] = run.dWallSeconds / clip;
  state.counters["painted"] = run.dPaintedShare;
  state.counters["unpainted_per_1000"] = (1.0 - run.dPaintedShare) * 1000;
  state.counters["cpu_ms_per_picture"] = run.dCpuPerPicture * 1000;
}

std::pair<double, bool> RunFfmpegDecodes(const std::string& path, int decodes);

void BM_FfmpegCapacity(benchmark::State& state) {
  const int decodes = static_cast<int>(state.range(0));
  const tagStream& stream = Stream(704, 576, false, kCapacityPictures);
  static const std::string s_path = [&] {
    // The elementary stream as the encoder made it (Annex B).
    const std::string path = TestMedia::TempPath("capacity_704x576.h264");
    std::ofstream out(path, std::ios::binary);
    for (const auto& frame : stream.frames)
      out.write(reinterpret_cast<const char*>(frame.bytes.data()),
                static_cast<std::streamsize>(frame.bytes.size()));
    return path;
  }();
  // What one decode alone takes (ffmpeg's start and its pacing included): the real-time mark.
  static const double s_dAlone = [&] { return RunFfmpegDecodes(s_path, 1).first; }();
  double wall = 0;
  bool allOk = true;
  for (auto _ : state) {
    std::tie(wall, allOk) = RunFfmpegDecodes(s_path, decodes);
    state.SetIterationTime(wall);
  }
  state.counters["real_time"] = allOk && wall <= s_dAlone * 1.05;
  state.counters["wall_per_alone"] = wall / s_dAlone;
  state.counters["wall_per_clip"] = wall / (kCapacityPictures / 25.0);
}

// N ffmpeg decodes of the file at once, paced at the clip's rate; the wall time until the last
// ends, and whether all ended well.
std::pair<double, bool> RunFfmpegDecodes(const std::string& path, int decodes) {
  bool allOk = true;
  {
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    for (int i = 0; i < decodes; ++i) {
      std::vector<std::string> args = {"/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-threads",
                                       "1", "-re", "-f", "h264", "-framerate", "25", "-i",
                                       path, "-f", "null", "-"};
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      pid_t pid = 0;
      if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) {
        children.push_back(pid);
      } else {
        allOk = false;
      }
    }
    for (pid_t pid : children) {
      int status = 0;
      waitpid(pid, &status, 0);
      allOk = allOk && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), allOk};
  }
}

}  // namespace

BENCHMARK(BM_MediaPath)
    ->ArgNames({"ports", "width", "height", "high"})
    ->Args({16, 704, 576, 0})
    ->Args({16, 704, 576, 1})
    ->Args({9, 1280, 720, 0})
    ->Args({9, 1280, 720, 1})
    ->Args({4, 1920, 1080, 0})
    ->Args({4, 1920, 1080, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_PlayerCapacity)
    ->ArgName("streams")
    ->Arg(32)->Arg(64)->Arg(96)->Arg(128)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_FfmpegCapacity)
    ->ArgName("decodes")
    ->Arg(32)->Arg(64)->Arg(96)->Arg(128)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
