// The record player's clip export on a recording of about 200 MB (the virtual device's 704 x 576
// H.264, no audio, written once as a record file and, for FFmpeg, as the same H.264 elementary
// stream): a whole copy, a cut one minute in from both ends at key frames (the player library's
// key-frame queries on a cut port), and the conversion to AVI; beside a plain 4,096-byte block copy
// and FFmpeg remuxing the elementary stream to AVI with "-c copy". All rates are in MB of the
// record file per second.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CLiveMediaSource.h"
#include "ClipExport.h"
#include "MediaStreamFormat.h"

namespace {

constexpr uint64_t kRecordBytes = 200ull * 1000 * 1000;
constexpr int64_t kFileStart = 1767225600;

struct Recording {
  std::string strFolder;
  std::string strRecord;
  std::string strElementary;
  uint64_t qwBytes = 0;
  int64_t qwSeconds = 0;
};

const Recording& TheRecording() {
  static const Recording s_recording = [] {
    Recording st;
    char acFolder[] = "/tmp/kesto-clipbench-XXXXXX";
    st.strFolder = mkdtemp(acFolder) != nullptr ? acFolder : "/tmp";
    st.strRecord = st.strFolder + "/record.mp4";
    st.strElementary = st.strFolder + "/record.h264";
    DeviceSimMedia::MediaSourceSettings stSettings = DeviceSimMedia::MediaSourceSettings::SubStream(0, true);
    DeviceSimMedia::CLiveMediaSource source(stSettings, static_cast<uint64_t>(kFileStart) * 1000);
    std::FILE* pRecord = std::fopen(st.strRecord.c_str(), "wb");
    std::FILE* pElementary = std::fopen(st.strElementary.c_str(), "wb");
    std::fwrite(MediaStreamFormat::kFileHeaderTemplate, 1, MediaStreamFormat::kFileHeaderSize, pRecord);
    uint64_t qwBytes = MediaStreamFormat::kFileHeaderSize;
    uint64_t qwVideo = 0;
    DeviceSimMedia::MediaFrame stFrame;
    while (qwBytes < kRecordBytes && source.Next(stFrame)) {
      if (!stFrame.IsVideo()) continue;
      const std::vector<uint8_t> vecBytes = stFrame.Bytes();
      std::fwrite(vecBytes.data(), 1, vecBytes.size(), pRecord);
      std::fwrite(stFrame.pbyPayload, 1, stFrame.dwPayloadSize, pElementary);
      qwBytes += vecBytes.size();
      ++qwVideo;
    }
    std::fclose(pRecord);
    std::fclose(pElementary);
    st.qwBytes = qwBytes;
    st.qwSeconds = static_cast<int64_t>(qwVideo / 25);
    return st;
  }();
  return s_recording;
}

void RunExport(benchmark::State& state, bool bCut, bool bAvi) {
  const Recording& recording = TheRecording();
  Ostrel::CMP4KeyFrameSource keyFrames;
  Ostrel::CMp4ToAviConverter avi;
  Ostrel::ExportItem item;
  item.m_strRecordName = recording.strRecord;
  item.m_qwFileStart = kFileStart;
  item.m_qwFileEnd = kFileStart + recording.qwSeconds;
  item.m_bNeedsCut = bCut;
  item.m_qwCutStart = bCut ? item.m_qwFileStart + 60 : item.m_qwFileStart;
  item.m_qwCutEnd = bCut ? item.m_qwFileEnd - 60 : item.m_qwFileEnd;
  item.m_strStartText = "start";
  item.m_strEndText = "end";
  int64_t qwStartedAt = 0;
  for (auto _ : state) {
    Ostrel::CClipExporter exporter(keyFrames, avi, Ostrel::CNumberPool::CutPorts(), Ostrel::CNumberPool::AviIndexes());
    Ostrel::ExportOutcome outcome;
    exporter.m_fnFinished = [&](const Ostrel::ExportOutcome& o) { outcome = o; };
    exporter.Start(Ostrel::ExportJob{{item}, recording.strFolder, "bench", bAvi, ++qwStartedAt});
    exporter.Wait(600000);
    if (!outcome.m_vecFailed.empty()) state.SkipWithError("the export failed");
    std::filesystem::remove_all(outcome.m_strFolder);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * recording.qwBytes));
}

void BM_ExportCopy(benchmark::State& state) { RunExport(state, false, false); }
BENCHMARK(BM_ExportCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ExportCut(benchmark::State& state) { RunExport(state, true, false); }
BENCHMARK(BM_ExportCut)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ExportAvi(benchmark::State& state) { RunExport(state, false, true); }
BENCHMARK(BM_ExportAvi)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PlainCopy(benchmark::State& state) {
  const Recording& recording = TheRecording();
  const std::string strOut = recording.strFolder + "/plain.mp4";
  std::vector<char> vecBlock(4096);
  for (auto _ : state) {
    std::FILE* pIn = std::fopen(recording.strRecord.c_str(), "rb");
    std::FILE* pOut = std::fopen(strOut.c_str(), "wb");
    std::size_t n;
    while ((n = std::fread(vecBlock.data(), 1, vecBlock.size(), pIn)) > 0) std::fwrite(vecBlock.data(), 1, n, pOut);
    std::fclose(pIn);
    std::fclose(pOut);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * recording.qwBytes));
  unlink(strOut.c_str());
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FfmpegCopyToAvi(benchmark::State& state) {
  const Recording& recording = TheRecording();
  const std::string strOut = recording.strFolder + "/ffmpeg.avi";
  const std::string strCommand = "/usr/bin/ffmpeg -nostdin -v error -y -f h264 -r 25 -i '" + recording.strElementary +
                                 "' -c copy '" + strOut + "'";
  for (auto _ : state) {
    if (std::system(strCommand.c_str()) != 0) {
      state.SkipWithError("ffmpeg failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * recording.qwBytes));
  unlink(strOut.c_str());
}
BENCHMARK(BM_FfmpegCopyToAvi)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
