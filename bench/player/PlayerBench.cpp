// Decode-and-draw cost of the player library per stream, beside the lower bound of a plain
// single-threaded libavcodec decode of the same stream.
//
// The lower bound decodes the same stream with libavcodec, one thread per stream and as many
// streams at once as the player case has ports.
//
// Each player case opens N ports as recorded streams (paced at 1 x by their time stamps, so every
// port shows 25 pictures a second as a live grid does), plays each into its own video-surface
// widget of a shown grid window (offscreen Qt platform), and runs the widget thread's event loop
// until every port has shown every picture. The process CPU time over that run, divided by ports
// and pictures, is the cost per picture; times 25 it is the share of one core a stream takes.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "CTestMedia.h"
#include "CVideoSurface.h"
#include "Kesto_MP4Play.h"
#include "MediaStreamFormat.h"

namespace {

constexpr int kPictures = 100;  // 4 seconds at 25 fps
constexpr int kGop = 25;

struct tagStream {
  std::vector<TestMedia::tagEncodedFrame> frames;
  std::vector<uint8_t> bytes;  // in the suite's stream format
};

const tagStream& Stream(int width, int height) {
  static std::map<int, tagStream> s_streams;
  tagStream& stream = s_streams[width];
  if (stream.frames.empty()) {
    TestMedia::tagEncodeOptions options;
    // Camera-like rates: about 2 Mbit/s for 704 x 576, 6 Mbit/s for 1920 x 1080.
    options.i64BitRate = width >= 1920 ? 6000000 : 2000000;
    options.iNoise = 6;
    stream.frames =
        TestMedia::EncodeVideo(TestMedia::eVideo::H264, width, height, kPictures, kGop, options);
    stream.bytes = TestMedia::BuildStream(stream.frames, {});
  }
  return stream;
}

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// CPU seconds per picture of plain single-threaded libavcodec decodes of the stream, `streams`
// of them at once on threads of their own, as the player's ports run: on a machine whose cores
// share caches (and hyper-threads share a core) one decode alone is faster than one of many.
double DecodeOnlyCpuPerPicture(int width, int height, int streams) {
  static std::map<std::pair<int, int>, double> s_results;
  auto found = s_results.find({width, streams});
  if (found != s_results.end()) return found->second;
  const tagStream& stream = Stream(width, height);
  constexpr int kRounds = 2;
  std::atomic<int> decoded{0};
  const auto decodeAll = [&] {
    decoded += TestMedia::DecodeAll(TestMedia::eVideo::H264, stream.frames, kRounds);
  };
  const double start = ProcessCpuSeconds();
  std::vector<std::thread> threads;
  for (int i = 0; i < streams; ++i) threads.emplace_back(decodeAll);
  for (std::thread& thread : threads) thread.join();
  const double perPicture = (ProcessCpuSeconds() - start) / decoded.load();
  s_results[{width, streams}] = perPicture;
  return perPicture;
}

QApplication& App() {
  static int s_argc = 1;
  static char s_name[] = "KestoPlayerBench";
  static char* s_argv[] = {s_name, nullptr};
  static QApplication* s_pApp = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(s_argc, s_argv);
  }();
  return *s_pApp;
}

void BM_DecodeOnly(benchmark::State& state) {
  const int streams = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));
  double perPicture = 0;
  for (auto _ : state) {
    perPicture = DecodeOnlyCpuPerPicture(width, height, streams);
    state.SetIterationTime(perPicture * kPictures);
  }
  state.counters["cpu_ms_per_picture"] = perPicture * 1000;
  state.counters["core_share_at_25fps"] = perPicture * 25;
}

// Where the pictures go: nowhere (decoding only, through the player), to a surface that drops
// them at once (scaled and converted, not painted), or to the grid's widgets (all of it).
enum eTarget { kNoWindow = 0, kDroppingSurface = 1, kWidgets = 2 };

void DropPicture(void*, const VideoSurfaceFrame* pFrame) { pFrame->pfnRelease(pFrame->pOpaque); }
void ClearNothing(void*) {}

void BM_PlayerDecodeAndDraw(benchmark::State& state) {
  const int ports = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));
  const auto target = static_cast<eTarget>(state.range(3));
  const tagStream& stream = Stream(width, height);
  const double lowerBound = DecodeOnlyCpuPerPicture(width, height, ports);
  const double alone = DecodeOnlyCpuPerPicture(width, height, 1);
  App();
  const int columns = static_cast<int>(std::lround(std::sqrt(ports)));
  double perPicture = 0;
  uint64_t painted = 0;
  for (auto _ : state) {
    // A 1920 x 1080 desktop split into the grid.
    QWidget window;
    auto* pLayout = new QGridLayout(&window);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    std::vector<Platform::CVideoSurface*> surfaces;
    for (int i = 0; i < ports; ++i) {
      auto* pSurface = new Platform::CVideoSurface(&window);
      pLayout->addWidget(pSurface, i / columns, i % columns);
      surfaces.push_back(pSurface);
    }
    window.resize(1920, 1080);
    window.show();
    QApplication::processEvents();

    // The dropping surfaces tell the size of the grid's cells, as the widgets do.
    std::vector<VideoSurfaceHandle> dropping;
    const VideoSurfaceSink dropSink = {&DropPicture, &ClearNothing};
    for (int i = 0; i < ports; ++i) {
      dropping.push_back(VideoSurface_Register(&dropSink, nullptr));
      VideoSurface_SetSize(dropping.back(), surfaces[static_cast<std::size_t>(i)]->width(),
                           surfaces[static_cast<std::size_t>(i)]->height());
    }
    const auto windowOf = [&](int port) -> uintptr_t {
      if (target == kNoWindow) return 0;
      if (target == kDroppingSurface) return dropping[static_cast<std::size_t>(port)];
      return surfaces[static_cast<std::size_t>(port)]->handle();
    };

    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (int port = 0; port < ports; ++port) {
      MP4Play_SetStreamOpenMode(port, MP4PLAY_STREAM_RECORDED);
      MP4Play_OpenStream(port, MediaStreamFormat::kFileHeaderTemplate, 19, 8192000);
      MP4Play_InputData(port, stream.bytes.data(), static_cast<uint32_t>(stream.bytes.size()));
      MP4Play_Play(port, windowOf(port));
    }
    // The widget thread sleeps in its event loop between events, as a program's does; a timer
    // looks for the end.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      bool done = true;
      for (int port = 0; port < ports && done; ++port) {
        done = MP4Play_GetCurrentFrameNum(port) >= static_cast<uint32_t>(kPictures);
      }
      if (done || std::chrono::steady_clock::now() - wallStart > std::chrono::seconds(60))
        loop.quit();
    });
    poll.start(20);
    loop.exec();
    QApplication::processEvents();
    const double cpuSeconds = ProcessCpuSeconds() - cpuStart;
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
    painted = 0;
    for (auto* pSurface : surfaces) painted += pSurface->shownFrameCount();
    for (int port = 0; port < ports; ++port) MP4Play_CloseStream(port);
    for (VideoSurfaceHandle handle : dropping) VideoSurface_Unregister(handle);
    perPicture = cpuSeconds / (static_cast<double>(ports) * kPictures);
  }
  state.counters["cpu_ms_per_picture"] = perPicture * 1000;
  state.counters["core_share_at_25fps"] = perPicture * 25;
  state.counters["decode_only_ms"] = lowerBound * 1000;
  state.counters["ratio_to_decode_only"] = perPicture / lowerBound;
  state.counters["ratio_to_one_decode_alone"] = perPicture / alone;
  state.counters["pictures_painted"] =
      static_cast<double>(painted) / (static_cast<double>(ports) * kPictures);
}

BENCHMARK(BM_DecodeOnly)
    ->ArgNames({"streams", "width", "height"})
    ->Args({1, 704, 576})
    ->Args({16, 704, 576})
    ->Args({64, 704, 576})
    ->Args({1, 1920, 1080})
    ->Args({4, 1920, 1080})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerDecodeAndDraw)
    ->ArgNames({"ports", "width", "height", "target"})
    ->Args({16, 704, 576, kNoWindow})
    ->Args({16, 704, 576, kDroppingSurface})
    ->Args({16, 704, 576, kWidgets})
    ->Args({64, 704, 576, kWidgets})
    ->Args({4, 1920, 1080, kNoWindow})
    ->Args({4, 1920, 1080, kDroppingSurface})
    ->Args({4, 1920, 1080, kWidgets})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
