// Frames and bytes per second that the media source gives when nothing paces it: live replay of
// 16, 64 and 128 streams (half main 1280x720 at 4 Mbit/s, half sub 640x360 at 512 kbit/s, each with
// G.711 audio), a history read of a generated record file, and the one-time loop encoding.
// "realtime_x" says how many times faster than the streams' own 50 frames/s (25 video + 25 audio)
// the source runs.

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>
#include <vector>

#include "CGeneratedRecordSegment.h"
#include "CLiveMediaSource.h"
#include "CLoopCache.h"
#include "CRecordedStreamReader.h"
#include "CRecordingGenerator.h"

namespace {

using namespace DeviceSimMedia;

constexpr uint64_t kStartMs = 1767225600000;
// Channels beyond this share pictures, as a device simulator with many channels would run it.
constexpr uint32_t kLooks = 16;

CLoopCache& BenchCache() {
  static CLoopCache cache(1024ull * 1024 * 1024);
  return cache;
}

MediaSourceSettings StreamSettings(uint32_t dwStream) {
  const uint32_t dwChannel = dwStream / 2;
  MediaSourceSettings settings = dwStream % 2 == 0 ? MediaSourceSettings::MainStream(dwChannel)
                                                   : MediaSourceSettings::SubStream(dwChannel);
  settings.dwLook = dwChannel % kLooks;
  return settings;
}

// Encodes every loop the live benchmarks use, in parallel, before any timing starts.
void WarmCache() {
  static const bool bWarm = [] {
    std::vector<std::thread> vecThreads;
    for (uint32_t dwStream = 0; dwStream < 2 * kLooks; ++dwStream) {
      vecThreads.emplace_back([dwStream] { BenchCache().Get(StreamSettings(dwStream).LoopKey()); });
    }
    for (auto& thread : vecThreads) thread.join();
    return true;
  }();
  (void)bWarm;
}

void BM_LiveReplay(benchmark::State& state) {
  WarmCache();
  const uint32_t dwStreams = static_cast<uint32_t>(state.range(0));
  std::vector<std::unique_ptr<CLiveMediaSource>> vecSources;
  for (uint32_t dwStream = 0; dwStream < dwStreams; ++dwStream) {
    vecSources.push_back(
        std::make_unique<CLiveMediaSource>(StreamSettings(dwStream), kStartMs, BenchCache()));
    if (!vecSources.back()->Open()) {
      state.SkipWithError("encoding failed");
      return;
    }
  }
  // Each frame is copied out, as a sender copies it into its send buffer.
  std::vector<uint8_t> vecSendBuffer;
  vecSendBuffer.reserve(1 << 20);
  MediaFrame frame;
  uint64_t qwFrames = 0;
  uint64_t qwBytes = 0;
  for (auto _ : state) {
    for (auto& pSource : vecSources) {
      pSource->Next(frame);
      vecSendBuffer.clear();
      frame.AppendTo(vecSendBuffer);
      benchmark::DoNotOptimize(vecSendBuffer.data());
      qwBytes += vecSendBuffer.size();
    }
    qwFrames += dwStreams;
  }
  state.SetBytesProcessed(static_cast<int64_t>(qwBytes));
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(qwFrames), benchmark::Counter::kIsRate);
  state.counters["realtime_x"] = benchmark::Counter(
      static_cast<double>(qwFrames) / (50.0 * dwStreams), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LiveReplay)->Arg(16)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_RecordedRead(benchmark::State& state) {
  WarmCache();
  const MediaSourceSettings settings = StreamSettings(0);
  const auto vecSegments =
      CRecordingGenerator::Generate(settings, kStartMs, kStartMs + 600000,
                                    CRecordingGenerator::kDefaultSegmentMs, 1, BenchCache());
  MediaFrame frame;
  uint64_t qwFrames = 0;
  uint64_t qwBytes = 0;
  std::unique_ptr<CRecordedStreamReader> pReader;
  for (auto _ : state) {
    if (!pReader || !pReader->Next(frame)) {
      pReader = std::make_unique<CRecordedStreamReader>(vecSegments, kStartMs, kStartMs + 600000);
      pReader->Next(frame);
    }
    benchmark::DoNotOptimize(frame.pbyPayload);
    qwBytes += frame.Size();
    ++qwFrames;
  }
  state.SetBytesProcessed(static_cast<int64_t>(qwBytes));
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(qwFrames), benchmark::Counter::kIsRate);
  state.counters["realtime_x"] =
      benchmark::Counter(static_cast<double>(qwFrames) / 50.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordedRead);

// One 250-frame loop (10 s) encoded from nothing each iteration: what a new look costs once. Its
// five groups of pictures encode on up to four threads, so the figure is wall-clock time.
void BM_EncodeLoop(benchmark::State& state) {
  MediaSourceSettings settings =
      state.range(0) == 0 ? MediaSourceSettings::MainStream(0) : MediaSourceSettings::SubStream(0);
  uint64_t qwFrames = 0;
  for (auto _ : state) {
    CLoopCache cache;
    auto pLoop = cache.Get(settings.LoopKey());
    if (!pLoop) {
      state.SkipWithError("encoding failed");
      return;
    }
    qwFrames += pLoop->FrameCount();
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(qwFrames), benchmark::Counter::kIsRate);
  state.SetLabel(state.range(0) == 0 ? "1280x720" : "640x360");
}
BENCHMARK(BM_EncodeLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
