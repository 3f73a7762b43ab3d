// The viewer's recorders and decoder pool, each beside FFmpeg doing the same work in the same run.
//
// Recorders: 60 s of the virtual device's 704 x 576 H.264 (libx264, 25 frames a second) pushed
// into the TS, PS and AVI recorders until the file is closed, beside `ffmpeg -c copy` of the same
// elementary stream into the same container. Rates are MB of H.264 per second of wall time.
// Pool: 16 and 36 panes of 720p or 1080p, 50 frames each, decoded by a pool of 2, 4 or 8 workers,
// beside `ffmpeg -threads 1 -f null` on one pane's stream (frames per second of one thread).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AVData.h"
#include "CLoopCache.h"
#include "DecoderPool.h"
#include "H264VideoPlayer.h"
#include "ISampleRecorder.h"
#include "LumiraCodec.h"
#include "MediaSourceSettings.h"

namespace {

struct Unit {
  std::vector<uint8_t> vecBytes;
  bool bKey;
};

std::vector<Unit> LoopUnits(uint16_t wWidth, uint16_t wHeight, uint32_t dwBitRate) {
  DeviceSimMedia::MediaSourceSettings settings;
  settings.wWidth = wWidth;
  settings.wHeight = wHeight;
  settings.dwLoopFrames = 50;
  settings.dwBitRateBps = dwBitRate;
  std::vector<Unit> vecUnits;
  auto pLoop = DeviceSimMedia::CLoopCache::Instance().Get(settings.LoopKey());
  for (uint32_t i = 0; pLoop && i < pLoop->FrameCount(); ++i) {
    auto payload = pLoop->Payload(i);
    vecUnits.push_back({std::vector<uint8_t>(payload.begin(), payload.end()), pLoop->IsKeyFrame(i)});
  }
  return vecUnits;
}

std::string ScratchFolder() {
  static const std::string s_strFolder = [] {
    char acTemplate[] = "/tmp/kesto-viewerbench-XXXXXX";
    return std::string(mkdtemp(acTemplate) != nullptr ? acTemplate : "/tmp");
  }();
  return s_strFolder;
}

constexpr int kRecordFrames = 25 * 60;

const std::vector<Unit>& RecordUnits() {
  static const std::vector<Unit> s_vecUnits = LoopUnits(704, 576, 768'000);
  return s_vecUnits;
}

uint64_t ElementaryBytes() {
  uint64_t qwBytes = 0;
  for (int i = 0; i < kRecordFrames; ++i) qwBytes += RecordUnits()[i % RecordUnits().size()].vecBytes.size();
  return qwBytes;
}

const std::string& ElementaryFile() {
  static const std::string s_strPath = [] {
    std::string strPath = ScratchFolder() + "/minute.h264";
    std::ofstream file(strPath, std::ios::binary);
    for (int i = 0; i < kRecordFrames; ++i) {
      const auto& unit = RecordUnits()[i % RecordUnits().size()];
      file.write(reinterpret_cast<const char*>(unit.vecBytes.data()), static_cast<std::streamsize>(unit.vecBytes.size()));
    }
    return strPath;
  }();
  return s_strPath;
}

void BM_Recorder(benchmark::State& state) {
  const int32_t type = static_cast<int32_t>(state.range(0));
  const std::string strPath = ScratchFolder() + "/rec" + std::to_string(type) + (type == 1 ? ".avi" : ".bin");
  for (auto _ : state) {
    auto pRecorder = LumiraView::createRecorder(type);
    pRecorder->setFileName(strPath.c_str());
    pRecorder->start();
    for (int i = 0; i < kRecordFrames; ++i) {
      const auto& unit = RecordUnits()[i % RecordUnits().size()];
      LumiraView::AVData frame;
      frame.setData(unit.vecBytes.data(), static_cast<uint32_t>(unit.vecBytes.size()));
      frame.payloadKind = LumiraView::kPayloadElementary;
      frame.mediaType = LumiraView::kMediaVideo;
      frame.codecId = LumiraView::kCodecH264B;
      frame.frameKind = unit.bKey ? LumiraView::kFrameKey : LumiraView::kFramePredicted;
      frame.timestamp = static_cast<uint64_t>(i) * 40'000;
      frame.width = 704;
      frame.height = 576;
      frame.frameRate = 25;
      pRecorder->push(frame);
    }
    pRecorder->stop();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ElementaryBytes()));
}
BENCHMARK(BM_Recorder)->ArgName("type")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FfmpegCopy(benchmark::State& state) {
  static const char* const kFormats[] = {"", "avi", "mpeg", "mpegts"};
  const std::string strCommand = "ffmpeg -v error -y -f h264 -r 25 -i '" + ElementaryFile() + "' -c copy -f " +
                                 kFormats[state.range(0)] + " '" + ScratchFolder() + "/ffmpeg.out' 2>&1";
  for (auto _ : state) {
    if (std::system(strCommand.c_str()) != 0) state.SkipWithError("ffmpeg failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ElementaryBytes()));
}
BENCHMARK(BM_FfmpegCopy)->ArgName("type")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

const std::vector<Unit>& PaneUnits(bool bFullHd) {
  static const std::vector<Unit> s_vec720 = LoopUnits(1280, 720, 4'000'000);
  static const std::vector<Unit> s_vec1080 = LoopUnits(1920, 1080, 8'000'000);
  return bFullHd ? s_vec1080 : s_vec720;
}

void BM_DecoderPool(benchmark::State& state) {
  const int panes = static_cast<int>(state.range(0));
  const bool bFullHd = state.range(1) == 1080;
  const int workers = static_cast<int>(state.range(2));
  const std::vector<Unit>& vecUnits = PaneUnits(bFullHd);
  for (auto _ : state) {
    LumiraView::DecoderPool pool(workers);
    std::vector<std::unique_ptr<LumiraView::H264VideoPlayer>> vecPlayers;
    for (int p = 0; p < panes; ++p) {
      auto pPlayer = std::make_unique<LumiraView::H264VideoPlayer>();
      pPlayer->open();
      pPlayer->setQueueCapacity(static_cast<int32_t>(vecUnits.size()) + 10);
      for (std::size_t i = 0; i < vecUnits.size(); ++i) {
        LumiraView::AVData frame;
        frame.setData(vecUnits[i].vecBytes.data(), static_cast<uint32_t>(vecUnits[i].vecBytes.size()));
        frame.mediaType = LumiraView::kMediaVideo;
        frame.codecId = LumiraView::kCodecH264B;
        frame.frameKind = vecUnits[i].bKey ? LumiraView::kFrameKey : LumiraView::kFramePredicted;
        frame.sourceWord = static_cast<uint32_t>(i + 1);
        pPlayer->inputFrame(frame);
      }
      vecPlayers.push_back(std::move(pPlayer));
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto& pPlayer : vecPlayers) pool.attach(pPlayer.get());
    for (auto& pPlayer : vecPlayers) {
      while (!pPlayer->isQueueEmpty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    for (auto& pPlayer : vecPlayers) pool.detach(pPlayer.get());
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * panes * vecUnits.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecoderPool)
    ->ArgNames({"panes", "height", "workers"})
    ->ArgsProduct({{16, 36}, {720, 1080}, {2, 4, 8}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_FfmpegDecodeOneThread(benchmark::State& state) {
  const bool bFullHd = state.range(0) == 1080;
  const std::vector<Unit>& vecUnits = PaneUnits(bFullHd);
  const std::string strPath = ScratchFolder() + (bFullHd ? "/pane1080.h264" : "/pane720.h264");
  {
    std::ofstream file(strPath, std::ios::binary);
    for (int pass = 0; pass < 10; ++pass) {
      for (const Unit& unit : vecUnits) {
        file.write(reinterpret_cast<const char*>(unit.vecBytes.data()), static_cast<std::streamsize>(unit.vecBytes.size()));
      }
    }
  }
  const std::string strCommand = "ffmpeg -v error -threads 1 -i '" + strPath + "' -f null - 2>&1";
  for (auto _ : state) {
    if (std::system(strCommand.c_str()) != 0) state.SkipWithError("ffmpeg failed");
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 10 * vecUnits.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FfmpegDecodeOneThread)->ArgName("height")->Arg(720)->Arg(1080)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
