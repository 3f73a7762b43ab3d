// The second MPEG-4 decoder's speed on 704 x 576 pictures, each build, beside libavcodec's mpeg4
// decoder (one thread) on the MPEG-4 Part 2 twin of the same pictures in the same run.
//
// The pictures are 25 of the moving scene of the test streams (one intra picture, then predicted
// pictures: a pan of 1.5 samples, a skipped band, a few intra macroblocks, sparse residuals),
// decoded round and round; items per second are pictures per second. "decode" runs without
// output; "I420" delivers every picture post-filtered to planar output, as the codec factory
// configures it; "raw" hands the frame out unfiltered.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "Mpeg4Alt.h"
#include "Mpeg4AltContent.h"
#include "Mpeg4V2Decoder.h"

namespace {

constexpr int kWidth = 704;
constexpr int kHeight = 576;
constexpr int kPictures = 25;

struct tagSequence {
  std::vector<std::vector<uint8_t>> container;
  std::vector<std::vector<uint8_t>> twin;  // the first VOP carries the headers; padded
  std::size_t containerBytes = 0;
};

const tagSequence& Sequence() {
  static const tagSequence sequence = [] {
    tagSequence result;
    Mpeg4AltTest::CStreamWriter writer(kWidth, kHeight);
    std::vector<Mpeg4AltTest::tagPicture> pictures =
        Mpeg4AltTest::SceneSequence(writer, kPictures, 6, 1);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      result.container.push_back(writer.Container(pictures[i], false));
      result.containerBytes += result.container.back().size();
      std::vector<uint8_t> vop = writer.TwinVop(pictures[i], static_cast<int>(i));
      if (i == 0) {
        std::vector<uint8_t> headers = writer.TwinHeaders();
        vop.insert(vop.begin(), headers.begin(), headers.end());
      }
      // libavcodec reads up to its padding size past a packet's end.
      vop.resize(vop.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
      result.twin.push_back(vop);
    }
    return result;
  }();
  return sequence;
}

// Argument 0: the build; argument 1: 0 decode only, 1 I420 output, 2 raw output.
void BM_Mpeg4AltDecode(benchmark::State& state) {
  auto build = static_cast<eMpeg4AltBuild>(state.range(0));
  int64_t output = state.range(1);
  const tagSequence& sequence = Sequence();
  Mpeg4AltTesting::ForceBuild(build);
  void* pInstance = Mpeg4AltCreate(kWidth, kHeight, nullptr);
  Mpeg4AltTesting::ClearForcedBuild();
  if (pInstance == nullptr) {
    state.SkipWithError("no instance");
    return;
  }
  Mpeg4AltConfigure(pInstance, kWidth, kMpeg4V2I420);
  std::vector<uint8_t> buffer(Mpeg4V2RawPictureBytes(*static_cast<Mpeg4V2Core*>(pInstance)));
  void* pOutput = output == 0 ? nullptr : buffer.data();
  uint32_t flags = output == 2 ? kMpeg4V2RawOutput : 0;
  std::size_t n = 0;
  for (auto _ : state) {
    const std::vector<uint8_t>& picture = sequence.container[n];
    benchmark::DoNotOptimize(
        Mpeg4AltDecode(pInstance, picture.data(), picture.size(), pOutput, flags));
    benchmark::ClobberMemory();
    n = (n + 1) % sequence.container.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["bytes_per_picture"] =
      static_cast<double>(sequence.containerBytes) / static_cast<double>(sequence.container.size());
  static const char* const kOutputs[] = {"decode", "I420", "raw"};
  state.SetLabel(std::string(build == MPEG4_ALT_SSE ? "SSE" : "plain") + " " + kOutputs[output]);
  Mpeg4AltRelease(pInstance);
}

BENCHMARK(BM_Mpeg4AltDecode)->ArgsProduct({{MPEG4_ALT_PLAIN, MPEG4_ALT_SSE}, {0, 1, 2}});

// libavcodec's mpeg4 decoder, one thread, on the twin: each iteration sends one VOP and takes the
// picture it completes.
void BM_Mpeg4AltFfmpegTwin(benchmark::State& state) {
  const tagSequence& sequence = Sequence();
  const AVCodec* pCodec = avcodec_find_decoder(AV_CODEC_ID_MPEG4);
  AVCodecContext* pContext = pCodec != nullptr ? avcodec_alloc_context3(pCodec) : nullptr;
  if (pContext == nullptr) {
    state.SkipWithError("libavcodec has no mpeg4 decoder");
    return;
  }
  pContext->thread_count = 1;
  AVPacket* pPacket = av_packet_alloc();
  AVFrame* pFrame = av_frame_alloc();
  if (avcodec_open2(pContext, pCodec, nullptr) < 0 || pPacket == nullptr || pFrame == nullptr) {
    state.SkipWithError("cannot open the mpeg4 decoder");
  } else {
    std::size_t n = 0;
    int64_t frames = 0;
    for (auto _ : state) {
      const std::vector<uint8_t>& vop = sequence.twin[n];
      pPacket->data = const_cast<uint8_t*>(vop.data());
      pPacket->size = static_cast<int>(vop.size() - AV_INPUT_BUFFER_PADDING_SIZE);
      avcodec_send_packet(pContext, pPacket);
      while (avcodec_receive_frame(pContext, pFrame) == 0) {
        ++frames;
        av_frame_unref(pFrame);
      }
      n = (n + 1) % sequence.twin.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_out"] = static_cast<double>(frames);
  }
  av_frame_free(&pFrame);
  av_packet_free(&pPacket);
  avcodec_free_context(&pContext);
}

BENCHMARK(BM_Mpeg4AltFfmpegTwin);

void BM_Mpeg4AltCreateRelease(benchmark::State& state) {
  for (auto _ : state) {
    void* pInstance = Mpeg4AltCreate(kWidth, kHeight, nullptr);
    benchmark::DoNotOptimize(pInstance);
    Mpeg4AltRelease(pInstance);
  }
}

BENCHMARK(BM_Mpeg4AltCreateRelease)->Unit(benchmark::kMicrosecond);

}  // namespace
