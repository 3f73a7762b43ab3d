// What the player's one-pass conversion (CYuvToBgraScaler: 8-bit 4:2:0 to B, G, R, X, scaled to
// the size a grid cell shows) costs per output pixel, on decoded camera-like H.264 pictures:
//   - hot: the same decoded picture converted again and again (source and target in the caches);
//   - after_decode: each picture converted right after the player's decoder made it, as a port
//     does, the target a pooled buffer of the picture's size (only the conversion is timed, in
//     the thread's CPU time, so that a loaded machine's preemptions do not count).
// The counter `vector` says whether the AVX2 code ran; `portable` runs the plain C++ code.
// Sizes: 704x576 into a cell of a 4 x 4 grid of 1920 x 1080 (330x270), 1280x720 into 3 x 3
// (640x360), 1920x1080 into 2 x 2 (960x540).
//
// Figures, ns per output pixel, three runs on a machine shared with other builds (load average
// 24 on taskset -c 4-7, then 52 and 58 on taskset -c 0-3); `vector` was 1 in every AVX2 run:
//
//   picture -> shown        | hot (AVX2)        after_decode (AVX2)   hot (portable)
//   704x576   -> 330x270    | 0.94  0.75  0.67  | 1.17  0.89  0.74    | 14.7  12.1   9.9
//   1280x720  -> 640x360    | 0.87  0.69  0.68  | 0.67  0.82  0.64    | 14.7  10.6   7.9
//   1920x1080 -> 960x540    | 1.01  0.79  0.59  | 0.77  0.71  0.72    |  9.8   8.0   8.0
//
// After decoding that is 66-104 us a picture at 704x576, 147-189 us at 1280x720 and
// 368-399 us at 1920x1080.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "CPictureBufferPool.h"
#include "CTestMedia.h"
#include "CVideoDecoder.h"
#include "CYuvToBgraScaler.h"

namespace {

using MP4Play::CYuvToBgraScaler;

std::vector<TestMedia::tagEncodedFrame> Encoded(int width, int height) {
  TestMedia::tagEncodeOptions options;
  options.i64BitRate = width >= 1920 ? 6000000 : width >= 1280 ? 4000000 : 2000000;
  options.iNoise = 6;
  return TestMedia::EncodeVideo(TestMedia::eVideo::H264, width, height, 50, 25, options);
}

// Decodes the frames with the player's decoder; each picture goes to `onPicture`.
template <typename TOnPicture>
void DecodeEach(const std::vector<TestMedia::tagEncodedFrame>& frames, TOnPicture onPicture) {
  MP4Play::CVideoDecoder decoder;
  if (!decoder.Open(MP4Play::eVideoCodec::H264)) return;
  int64_t pts = 0;
  for (const auto& frame : frames) {
    decoder.Decode(frame.bytes.data(), frame.bytes.size(), pts++, frame.bIsKey,
                   [&](AVFrame* pPicture) { onPicture(pPicture); });
  }
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

bool ConvertInto(CYuvToBgraScaler& scaler, const AVFrame* pPicture, uint8_t* pTarget, int stride,
                 int targetWidth, int targetHeight) {
  const uint8_t* const apPlane[3] = {pPicture->data[0], pPicture->data[1], pPicture->data[2]};
  const int aiStride[3] = {pPicture->linesize[0], pPicture->linesize[1], pPicture->linesize[2]};
  return scaler.Convert(apPlane, aiStride, pPicture->width, pPicture->height, false, false,
                        pTarget, stride, targetWidth, targetHeight);
}

void BM_ConversionHot(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const int targetWidth = static_cast<int>(state.range(2));
  const int targetHeight = static_cast<int>(state.range(3));
  const bool portable = state.range(4) != 0;
  AVFrame* pKept = av_frame_alloc();
  DecodeEach(Encoded(width, height), [&](AVFrame* pPicture) {
    av_frame_unref(pKept);
    av_frame_ref(pKept, pPicture);
  });
  CYuvToBgraScaler scaler(portable ? CYuvToBgraScaler::eKernel::Portable
                                   : CYuvToBgraScaler::eKernel::Auto);
  const int stride = (targetWidth * 4 + 63) & ~63;
  auto pool = MP4Play::CPictureBufferPool::Create();
  auto* pBuffer = pool->Acquire(static_cast<std::size_t>(stride) * targetHeight);
  bool ok = pBuffer != nullptr && pKept->width == width;
  for (auto _ : state) {
    ok = ok && ConvertInto(scaler, pKept, pBuffer->pData, stride, targetWidth, targetHeight);
    benchmark::DoNotOptimize(pBuffer->pData[0]);
  }
  if (!ok) state.SkipWithError("picture not decoded or not converted");
  state.counters["ns_per_output_pixel"] = benchmark::Counter(
      static_cast<double>(targetWidth) * targetHeight,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["vector"] = scaler.UsesVectorCode() ? 1 : 0;
  MP4Play::CPictureBufferPool::Release(pBuffer);
  av_frame_free(&pKept);
}

void BM_ConversionAfterDecode(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const int targetWidth = static_cast<int>(state.range(2));
  const int targetHeight = static_cast<int>(state.range(3));
  const auto frames = Encoded(width, height);
  CYuvToBgraScaler scaler;
  const int stride = (targetWidth * 4 + 63) & ~63;
  auto pool = MP4Play::CPictureBufferPool::Create();
  double seconds = 0;
  int64_t pictures = 0;
  bool ok = true;
  for (auto _ : state) {
    seconds = 0;
    pictures = 0;
    DecodeEach(frames, [&](AVFrame* pPicture) {
      auto* pBuffer = pool->Acquire(static_cast<std::size_t>(stride) * targetHeight);
      const double start = ThreadCpuSeconds();
      ok = ok && pBuffer != nullptr &&
           ConvertInto(scaler, pPicture, pBuffer->pData, stride, targetWidth, targetHeight);
      seconds += ThreadCpuSeconds() - start;
      ++pictures;
      MP4Play::CPictureBufferPool::Release(pBuffer);
    });
    state.SetIterationTime(seconds);
  }
  if (!ok || pictures == 0) state.SkipWithError("picture not decoded or not converted");
  state.counters["ns_per_output_pixel"] =
      seconds * 1e9 / (static_cast<double>(pictures) * targetWidth * targetHeight);
  state.counters["us_per_picture"] = seconds * 1e6 / static_cast<double>(pictures);
  state.counters["vector"] = scaler.UsesVectorCode() ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_ConversionHot)
    ->ArgNames({"width", "height", "to_width", "to_height", "portable"})
    ->Args({704, 576, 330, 270, 0})
    ->Args({1280, 720, 640, 360, 0})
    ->Args({1920, 1080, 960, 540, 0})
    ->Args({704, 576, 330, 270, 1})
    ->Args({1280, 720, 640, 360, 1})
    ->Args({1920, 1080, 960, 540, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConversionAfterDecode)
    ->ArgNames({"width", "height", "to_width", "to_height"})
    ->Args({704, 576, 330, 270})
    ->Args({1280, 720, 640, 360})
    ->Args({1920, 1080, 960, 540})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
