// Whole-stream decoding speed of the type-1 decoder beside libavcodec's H.264 decoder, on the same
// 1,500-picture libx264 baseline streams (704x576 and 352x288) held in memory: frames per second
// of each (per second of the decoding thread's processor time), ours at the SSE2 level and at
// level 0, and ours as a share of libavcodec's measured in alternating pairs in the same run.
// Both get the same Annex B access units (NAL units with their start codes): libavcodec one per
// packet, in-process with one thread; ours through the byte-stream feeder, whose unit splitting
// and emulation prevention removal are inside its time as libavcodec's are inside its own. `ffmpeg -threads 1 -i S -f null -` on the same file is
// timed as a cross-check of libavcodec's figure (it includes starting the program and reading the
// file).
//
// The streams are made by the test stream script in the build tree on first use (about a minute).

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "CpuLevel.h"
#include "H264Decoder.h"
#include "H264StreamFeeder.h"
#include "H264TestStreams.h"

namespace {

constexpr const char* kStreams[] = {"bench-d1", "bench-cif"};
constexpr int kPictures = 1500;

struct tagStream {
  std::string failure;  // why the stream cannot be used, or empty
  std::vector<uint8_t> bytes;
  std::vector<H264Stream::tagNalUnit> units;
  // The Annex B access units: each ends with the picture's slice unit and holds the units before
  // it since the last slice.
  std::vector<std::vector<uint8_t>> accessUnits;
};

// Start of each unit's start code (00 00 01, with a leading zero byte when there is one) and of
// its header byte.
struct tagUnitPlace {
  std::size_t start;
  std::size_t header;
};

std::vector<tagUnitPlace> UnitPlaces(const std::vector<uint8_t>& bytes) {
  std::vector<tagUnitPlace> places;
  for (std::size_t i = 0; i + 3 <= bytes.size(); ++i) {
    if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) {
      places.push_back({i > 0 && bytes[i - 1] == 0 ? i - 1 : i, i + 3});
      i += 2;
    }
  }
  return places;
}

const tagStream& Stream(const char* pszName) {
  static std::map<std::string, tagStream> streams;
  auto found = streams.find(pszName);
  if (found != streams.end()) {
    return found->second;
  }
  tagStream& stream = streams[pszName];
  if (!H264Test::HaveLibx264()) {
    stream.failure = "ffmpeg with libx264 is missing (package ffmpeg)";
    return stream;
  }
  stream.failure = H264Test::MakeStreams({pszName});
  if (!stream.failure.empty()) {
    return stream;
  }
  stream.bytes = H264Test::ReadFile(std::string(KESTO_H264_STREAM_FOLDER) + "/" + pszName + ".264");
  stream.units = H264Test::StreamUnits(pszName);
  const std::vector<tagUnitPlace> places = UnitPlaces(stream.bytes);
  std::size_t auStart = places.empty() ? 0 : places[0].start;
  for (std::size_t k = 0; k < places.size(); ++k) {
    const int type = stream.bytes[places[k].header] & 0x1F;
    if (type != 1 && type != 5) {
      continue;
    }
    const std::size_t end = k + 1 < places.size() ? places[k + 1].start : stream.bytes.size();
    stream.accessUnits.emplace_back(stream.bytes.begin() + static_cast<std::ptrdiff_t>(auStart),
                                    stream.bytes.begin() + static_cast<std::ptrdiff_t>(end));
    auStart = end;
  }
  if (stream.accessUnits.size() != kPictures) {
    stream.failure = "the stream does not hold 1,500 pictures";
  }
  return stream;
}

// The decoding thread's processor time: on a machine that other work shares, a preempted thread
// does not count the time it waits.
struct Clock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<Clock, duration>;
  static time_point now() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return time_point(duration(static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec));
  }
};

// The ffmpeg program's time is wall time: it runs in its own process.
using WallClock = std::chrono::steady_clock;

template <typename TDuration>
void ReportFps(benchmark::State& state, TDuration elapsed, int64_t pictures) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  state.counters["fps"] = seconds > 0 ? static_cast<double>(pictures) / seconds : 0;
}

struct tagCodecContextDeleter {
  void operator()(AVCodecContext* pContext) const { avcodec_free_context(&pContext); }
};
struct tagFrameDeleter {
  void operator()(AVFrame* pFrame) const { av_frame_free(&pFrame); }
};
struct tagPacketDeleter {
  void operator()(AVPacket* pPacket) const { av_packet_free(&pPacket); }
};

// One whole-stream decode with libavcodec, one thread, a new decoder; the thread's time, or
// zero with the reason in failure.
Clock::duration DecodeWithLibavcodec(const tagStream& stream, std::string& failure) {
  const AVCodec* pCodec = avcodec_find_decoder(AV_CODEC_ID_H264);
  std::unique_ptr<AVFrame, tagFrameDeleter> frame(av_frame_alloc());
  std::unique_ptr<AVPacket, tagPacketDeleter> packet(av_packet_alloc());
  if (pCodec == nullptr || frame == nullptr || packet == nullptr) {
    failure = "no libavcodec H.264 decoder";
    return {};
  }
  // A new decoder per run, as ours starts from its stream's first parameter sets.
  std::unique_ptr<AVCodecContext, tagCodecContextDeleter> context(avcodec_alloc_context3(pCodec));
  context->thread_count = 1;
  if (avcodec_open2(context.get(), pCodec, nullptr) < 0) {
    failure = "avcodec_open2 failed";
    return {};
  }
  const Clock::time_point started = Clock::now();
  int64_t decoded = 0;
  auto receive = [&] {
    while (avcodec_receive_frame(context.get(), frame.get()) == 0) {
      ++decoded;
      av_frame_unref(frame.get());
    }
  };
  for (const std::vector<uint8_t>& accessUnit : stream.accessUnits) {
    packet->data = const_cast<uint8_t*>(accessUnit.data());
    packet->size = static_cast<int>(accessUnit.size());
    avcodec_send_packet(context.get(), packet.get());
    receive();
  }
  avcodec_send_packet(context.get(), nullptr);
  receive();
  const Clock::duration elapsed = Clock::now() - started;
  if (decoded != kPictures) {
    failure = "libavcodec did not give every picture";
  }
  return elapsed;
}

struct tagDecoderDeleter {
  void operator()(H264Decoder* pDecoder) const { H264DecoderFree(pDecoder); }
};

// One whole-stream decode with ours at the level: the same Annex B access units as libavcodec
// gets, split into units and their emulation prevention bytes removed inside the timed part.
Clock::duration DecodeWithOurs(const tagStream& stream, int32_t level, std::string& failure) {
  CpuLevelTesting::ForceLevel(level);
  std::unique_ptr<H264Decoder, tagDecoderDeleter> decoder(H264DecoderCreate(704, 576));
  CpuLevelTesting::ClearForcedLevel();
  if (decoder == nullptr) {
    failure = "H264DecoderCreate failed";
    return {};
  }
  const Clock::time_point started = Clock::now();
  int64_t decoded = 0;
  for (const std::vector<uint8_t>& accessUnit : stream.accessUnits) {
    decoded += H264Stream::DecodeAnnexB(decoder.get(), accessUnit.data(), accessUnit.size());
  }
  const Clock::duration elapsed = Clock::now() - started;
  if (decoded != kPictures) {
    failure = "our decoder did not give every picture";
  }
  return elapsed;
}

void BM_H264Libavcodec(benchmark::State& state, const char* pszName) {
  const tagStream& stream = Stream(pszName);
  if (!stream.failure.empty()) {
    state.SkipWithError(stream.failure.c_str());
    return;
  }
  Clock::duration elapsed{};
  int64_t pictures = 0;
  for (auto _ : state) {
    std::string failure;
    elapsed += DecodeWithLibavcodec(stream, failure);
    if (!failure.empty()) {
      state.SkipWithError(failure.c_str());
      return;
    }
    pictures += kPictures;
  }
  ReportFps(state, elapsed, pictures);
}

// Ours beside libavcodec in alternating pairs on the same thread (libavcodec first in even
// iterations, ours first in odd ones), so that both meet the same machine: "fps" is ours,
// "fps_libavcodec" libavcodec's over the same iterations, "ratio" ours as a share of it.
void BM_H264Ours(benchmark::State& state, const char* pszName, int32_t level) {
  const tagStream& stream = Stream(pszName);
  if (!stream.failure.empty()) {
    state.SkipWithError(stream.failure.c_str());
    return;
  }
  Clock::duration ours{};
  Clock::duration theirs{};
  int64_t pictures = 0;
  int64_t iteration = 0;
  for (auto _ : state) {
    std::string failure;
    if (iteration++ % 2 == 0) {
      theirs += DecodeWithLibavcodec(stream, failure);
      ours += DecodeWithOurs(stream, level, failure);
    } else {
      ours += DecodeWithOurs(stream, level, failure);
      theirs += DecodeWithLibavcodec(stream, failure);
    }
    if (!failure.empty()) {
      state.SkipWithError(failure.c_str());
      return;
    }
    pictures += kPictures;
  }
  ReportFps(state, ours, pictures);
  const double oursSeconds = std::chrono::duration<double>(ours).count();
  const double theirSeconds = std::chrono::duration<double>(theirs).count();
  state.counters["fps_libavcodec"] = theirSeconds > 0 ? static_cast<double>(pictures) / theirSeconds : 0;
  state.counters["ratio"] = oursSeconds > 0 ? theirSeconds / oursSeconds : 0;
}

// The ffmpeg program on the stream's file, one thread, decoding to nothing.
void BM_H264FfmpegProgram(benchmark::State& state, const char* pszName) {
  const tagStream& stream = Stream(pszName);
  if (!stream.failure.empty()) {
    state.SkipWithError(stream.failure.c_str());
    return;
  }
  const std::string command = std::string("ffmpeg -v error -threads 1 -i '") +
                              KESTO_H264_STREAM_FOLDER + "/" + pszName + ".264' -f null - 2>&1";
  WallClock::duration elapsed{};
  int64_t pictures = 0;
  for (auto _ : state) {
    const WallClock::time_point started = WallClock::now();
    int exitCode = -1;
    const std::string output = H264Test::RunCommand(command, &exitCode);
    elapsed += WallClock::now() - started;
    if (exitCode != 0) {
      state.SkipWithError(output.c_str());
      return;
    }
    pictures += kPictures;
  }
  ReportFps(state, elapsed, pictures);
}

const int kRegistered = [] {
  for (const char* pszName : kStreams) {
    const std::string name = pszName;
    benchmark::RegisterBenchmark(("BM_H264Libavcodec/" + name).c_str(), BM_H264Libavcodec, pszName)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::RegisterBenchmark(("BM_H264Ours/" + name + "/SSE2").c_str(), BM_H264Ours, pszName,
                                 kCpuLevelSse2)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::RegisterBenchmark(("BM_H264Ours/" + name + "/level0").c_str(), BM_H264Ours,
                                 pszName, kCpuLevelNone)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::RegisterBenchmark(("BM_H264FfmpegProgram/" + name).c_str(), BM_H264FfmpegProgram,
                                 pszName)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
  }
  return 0;
}();

}  // namespace
