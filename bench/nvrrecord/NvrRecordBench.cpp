// The NVR control's local recording.
//
// Writer: 16 live streams of 4 Mbit/s (25 pictures a second, a key frame every 50, so 40,000-byte
// key frames and 19,592-byte others) go through StorageManager::InsertPreviewFileHeader, each
// beginning with its 40-byte file header, into one-minute files. The store's clock runs ten times
// fast (400 ms a picture), so 10 s of media make every stream rotate once, at its first key frame
// after the minute. Beside it, in the same run, a plain append of the same bytes to 16 files on
// one thread. The process CPU time of each, divided by streams and media seconds, is the share of
// one core a stream costs; MB/s is the bytes written over the wall time; ratio is writer over
// plain.
//
// Rebuild: the index built from 10,000 record files (10 days x 4 channels x 250 files).
//
// Closing writer: while that rebuild walks the folders on another thread, a recorder opens a file
// and closes it (StopRecord indexes it) again and again; the longest and the mean close show
// whether a closing writer waits for the walk.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ActiveDeviceContext.h"
#include "CConfigMirror.h"
#include "CControlLogger.h"
#include "CFakeCiu.h"
#include "CKeyStore.h"
#include "ControlUtilities.h"
#include "DVSADevice.h"
#include "MediaStreamFormat.h"
#include "NclTestSupport.h"
#include "Preview.h"
#include "StorageManager.h"
#include "StorageTestSupport.h"
#include "UserRights.h"

namespace {

constexpr int kStreams = 16;
constexpr int kMediaSeconds = 10;
constexpr int kFramesPerSecond = 25;
constexpr int kKeyInterval = 50;
constexpr std::size_t kKeyPayload = 40000 - MediaStreamFormat::kFrameHeaderSize;
constexpr std::size_t kOtherPayload = 19592 - MediaStreamFormat::kFrameHeaderSize;
constexpr uint64_t kClockStepMs = 400;
constexpr uint32_t kHeaderType = 0x80;
constexpr const char* kDeviceKey = "00-11-22-AA-BB-CC";

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

std::string TempFolder() {
  const char* pszTemp = std::getenv("TMPDIR");
  std::string strTemplate = std::string(pszTemp != nullptr ? pszTemp : "/tmp") + "/nvrrecord-bench-XXXXXX";
  std::vector<char> vecName(strTemplate.begin(), strTemplate.end());
  vecName.push_back('\0');
  return mkdtemp(vecName.data()) != nullptr ? vecName.data() : "";
}

struct tagBlock {
  std::vector<uint8_t> vecBytes;
  uint32_t dwType = 0;
};

// One stream's blocks: its file header, then the pictures.
const std::vector<tagBlock>& StreamBlocks() {
  static const std::vector<tagBlock> s_blocks = [] {
    std::vector<tagBlock> vecBlocks;
    vecBlocks.push_back({StorageTest::HeaderBlock(40), kHeaderType});
    for (int i = 0; i < kMediaSeconds * kFramesPerSecond; ++i) {
      const bool bKey = i % kKeyInterval == 0;
      const uint8_t byType = bKey ? MediaStreamFormat::kFrameKey : MediaStreamFormat::kFramePredicted;
      vecBlocks.push_back({StorageTest::FrameBlock(byType, bKey ? kKeyPayload : kOtherPayload,
                                                   static_cast<uint8_t>(i)), byType});
    }
    return vecBlocks;
  }();
  return s_blocks;
}

uint64_t StreamBytes() {
  uint64_t qwBytes = 0;
  for (const tagBlock& stBlock : StreamBlocks()) qwBytes += stBlock.vecBytes.size();
  return qwBytes;
}

// The store over a device of 16 channels logged in through the fake unit, with one record root
// in a fresh folder and room on it.
class CBenchStore {
 public:
  explicit CBenchStore(int32_t nMinutes) : m_strFolder(TempFolder()), m_strRoot(m_strFolder + "/disk") {
    setenv("TZ", "UTC", 1);
    tzset();
    mkdir(m_strRoot.c_str(), 0700);
    NCL::SetCiu(&m_fake);
    NCL::CConfigMirror::Instance().Reset();
    NvrCommon::ResetActiveDeviceContext();
    NvrCommon::UserRights::Instance().Reset();
    NvrCommon::ResetControlUtilities();
    NvrCommon::SetDeviceOnline(true);
    // The control's debug lines would cost more than the writing measured.
    NvrCommon::SetDebugLogEnabled(false);
    NvrCommon::SetControlLogSink([](std::string_view) {});
    m_clock.Set(StorageTest::UtcSeconds(2025, 6, 1, 10, 0, 0));
    m_freeSpace.SetFreeMegabytes(m_strRoot, 500000);
    NvrStorage::tagStorageServices stServices;
    stServices.pKeyStore = &m_keyStore;
    stServices.pFreeSpace = &m_freeSpace;
    stServices.pClock = &m_clock;
    stServices.monitorPeriod = std::chrono::hours(1);
    stServices.offlinePeriod = std::chrono::hours(1);
    m_pStore = std::make_unique<NvrStorage::StorageManager>(stServices);
    m_pStore->AttachPreviewHooks();
    NclTest::tagLoginBlocks stBlocks(kStreams);
    stBlocks.Script(m_fake);
    m_pDevice = std::make_unique<NCL::DVSADevice>("10.1.2.3");
    m_bReady = m_pDevice->Login("admin", "secret", 6001) == 0;
    NvrStorage::LocalStorageSettings stSettings;
    stSettings.vecDisks = {m_strRoot};
    stSettings.nRecTimeLen = nMinutes;
    m_bReady = m_bReady && m_pStore->SetSettings(stSettings) && m_pStore->CanStore();
  }
  ~CBenchStore() {
    m_pDevice.reset();
    m_pStore.reset();
    m_fake.WaitForDeliveries();
    NCL::SetPreviewMediaCallback(nullptr);
    NCL::SetPreviewStoppedHook(nullptr);
    NCL::SetPreviewDestroyedHook(nullptr);
    NCL::SetCiu(nullptr);
    NCL::CConfigMirror::Instance().Reset();
    NvrCommon::ResetActiveDeviceContext();
    NvrCommon::ResetControlUtilities();
    NvrCommon::SetControlLogSink({});
    std::error_code error;
    std::filesystem::remove_all(m_strFolder, error);
  }

  NCL::Preview& Preview(int32_t nChannel) {
    NCL::Preview& preview = *m_pDevice->GetChannel(nChannel)->GetPreview();
    if (!preview.IsStarted()) {
      NCL::PreviewStartParams stParams;
      stParams.hWindow = 1;
      m_bReady = preview.Start(stParams) && m_bReady;
    }
    return preview;
  }
  void Feed(const NCL::Preview& preview, const tagBlock& stBlock) {
    NvrStorage::MediaBlock stMedia;
    stMedia.hStream = preview.GetStreamHandle();
    stMedia.pbyData = stBlock.vecBytes.data();
    stMedia.dwLength = static_cast<uint32_t>(stBlock.vecBytes.size());
    stMedia.dwFrameType = stBlock.dwType;
    m_pStore->InsertPreviewFileHeader(stMedia);
  }

  std::string m_strFolder;
  std::string m_strRoot;
  NCL::CFakeCiu m_fake;
  Settings::CKeyStore m_keyStore;
  StorageTest::CTestClock m_clock;
  StorageTest::CTestFreeSpace m_freeSpace;
  std::unique_ptr<NvrStorage::StorageManager> m_pStore;
  std::unique_ptr<NCL::DVSADevice> m_pDevice;
  bool m_bReady = false;
};

// CPU seconds of recording every stream's blocks through the store; its wall seconds and the
// files written.
double WriterCpu(double& dWall, std::size_t& nFiles, bool& bOk) {
  CBenchStore store(1);
  std::vector<NCL::Preview*> vecPreviews;
  for (int32_t i = 0; i < kStreams; ++i) vecPreviews.push_back(&store.Preview(i));
  for (NCL::Preview* pPreview : vecPreviews) store.m_pStore->StartRecord(pPreview);
  bOk = store.m_bReady;
  const auto wallStart = std::chrono::steady_clock::now();
  const double dStart = ProcessCpuSeconds();
  bool bFirst = true;
  for (const tagBlock& stBlock : StreamBlocks()) {
    if (!bFirst) store.m_clock.Advance(kClockStepMs);
    bFirst = false;
    for (NCL::Preview* pPreview : vecPreviews) store.Feed(*pPreview, stBlock);
  }
  for (NCL::Preview* pPreview : vecPreviews) store.m_pStore->StopRecord(pPreview);
  const double dCpu = ProcessCpuSeconds() - dStart;
  dWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  nFiles = store.m_pStore->GetIndexEntries().size();
  return dCpu;
}

// CPU seconds of a plain append of the same bytes (the 19 default header bytes, then the blocks
// but the file header) to one file per stream; its wall seconds.
double PlainAppendCpu(double& dWall, bool& bOk) {
  const std::string strFolder = TempFolder();
  std::vector<int> vecFiles;
  for (int i = 0; i < kStreams; ++i) {
    vecFiles.push_back(open((strFolder + "/" + std::to_string(i) + ".mp4").c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  }
  const auto wallStart = std::chrono::steady_clock::now();
  const double dStart = ProcessCpuSeconds();
  for (int hFile : vecFiles) bOk = bOk && write(hFile, MediaStreamFormat::kFileHeaderTemplate, 19) == 19;
  for (std::size_t i = 1; i < StreamBlocks().size(); ++i) {
    const std::vector<uint8_t>& vecBytes = StreamBlocks()[i].vecBytes;
    for (int hFile : vecFiles) {
      bOk = bOk && write(hFile, vecBytes.data(), vecBytes.size()) == static_cast<ssize_t>(vecBytes.size());
    }
  }
  for (int hFile : vecFiles) close(hFile);
  const double dCpu = ProcessCpuSeconds() - dStart;
  dWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::filesystem::remove_all(strFolder);
  return dCpu;
}

void BM_SixteenStreamsThroughTheWriter(benchmark::State& state) {
  double dWriter = 0;
  double dPlain = 0;
  double dWriterWall = 0;
  double dPlainWall = 0;
  std::size_t nFiles = 0;
  for (auto _ : state) {
    bool bOk = true;
    dPlain = PlainAppendCpu(dPlainWall, bOk);
    dWriter = WriterCpu(dWriterWall, nFiles, bOk);
    // Every stream rotates once: two files each.
    if (!bOk || nFiles != 2 * kStreams) {
      state.SkipWithError("the recording did not run as set up");
      return;
    }
  }
  const double dMegabytes = static_cast<double>(StreamBytes()) * kStreams / 1e6;
  state.counters["writer_cpu_per_stream_pct"] = 100.0 * dWriter / (kStreams * kMediaSeconds);
  state.counters["plain_cpu_per_stream_pct"] = 100.0 * dPlain / (kStreams * kMediaSeconds);
  state.counters["writer_MB_per_s"] = dMegabytes / dWriterWall;
  state.counters["plain_MB_per_s"] = dMegabytes / dPlainWall;
  state.counters["cpu_ratio"] = dPlain > 0 ? dWriter / dPlain : 0;
  state.counters["files"] = static_cast<double>(nFiles);
}
BENCHMARK(BM_SixteenStreamsThroughTheWriter)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 record files of 64 bytes under the store's root for its device.
void MakeRecordTree(const std::string& strRoot) {
  const std::vector<char> vecBytes(64, 'x');
  for (int iDay = 1; iDay <= 10; ++iDay) {
    for (int iChannel = 1; iChannel <= 4; ++iChannel) {
      char acFolder[160];
      std::snprintf(acFolder, sizeof acFolder, "%s/dozerezaz2/videos/202505%02d/%s/channel%02d", strRoot.c_str(), iDay,
                    kDeviceKey, iChannel);
      std::filesystem::create_directories(acFolder);
      for (int iFile = 0; iFile < 250; ++iFile) {
        char acPath[220];
        std::snprintf(acPath, sizeof acPath, "%s/202505%02d-%02d%02d00.mp4", acFolder, iDay, iFile / 60, iFile % 60);
        const int hFile = open(acPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (hFile >= 0) {
          if (write(hFile, vecBytes.data(), vecBytes.size()) < 0) perror(acPath);
          close(hFile);
        }
      }
    }
  }
}

void BM_RebuildOverTenThousandFiles(benchmark::State& state) {
  CBenchStore store(30);
  MakeRecordTree(store.m_strRoot);
  store.m_pStore->Start(store.m_pDevice.get());
  store.m_pStore->Stop();
  for (auto _ : state) store.m_pStore->RebuildIndex();
  const std::size_t nEntries = store.m_pStore->GetIndexEntries().size();
  if (!store.m_bReady || nEntries != 10000) state.SkipWithError("the rebuild did not find the 10,000 files");
  state.counters["files"] = static_cast<double>(nEntries);
}
BENCHMARK(BM_RebuildOverTenThousandFiles)->Unit(benchmark::kMillisecond);

void BM_ClosingWriterDuringARebuild(benchmark::State& state) {
  CBenchStore store(30);
  MakeRecordTree(store.m_strRoot);
  store.m_pStore->Start(store.m_pDevice.get());
  store.m_pStore->Stop();
  NCL::Preview& preview = store.Preview(5);
  const tagBlock& stKey = StreamBlocks()[1];
  double dLongestUs = 0;
  double dTotalUs = 0;
  double dRebuildMs = 0;
  std::size_t nCloses = 0;
  for (auto _ : state) {
    std::atomic<bool> bDone{false};
    const auto rebuildStart = std::chrono::steady_clock::now();
    std::thread rebuild([&] {
      store.m_pStore->RebuildIndex();
      dRebuildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - rebuildStart).count();
      bDone = true;
    });
    while (!bDone.load()) {
      store.m_clock.Advance(1000);
      store.m_pStore->StartRecord(&preview);
      store.Feed(preview, stKey);
      const auto closeStart = std::chrono::steady_clock::now();
      store.m_pStore->StopRecord(&preview);
      const double dUs =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - closeStart).count();
      dLongestUs = std::max(dLongestUs, dUs);
      dTotalUs += dUs;
      ++nCloses;
    }
    rebuild.join();
  }
  if (!store.m_bReady || nCloses == 0) state.SkipWithError("no file was closed during the rebuild");
  state.counters["longest_close_us"] = dLongestUs;
  state.counters["mean_close_us"] = nCloses != 0 ? dTotalUs / static_cast<double>(nCloses) : 0;
  state.counters["closes"] = static_cast<double>(nCloses);
  state.counters["rebuild_ms"] = dRebuildMs;
}
BENCHMARK(BM_ClosingWriterDuringARebuild)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
