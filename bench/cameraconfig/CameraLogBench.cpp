// The camera's log page: the fetch of 10,000 records (CCameraLogPage, over the NVR edition's
// query) and its HTML export, beside the same HistoryLogQuery calls made directly, and one tick of
// the status page's 3 s refresh, against one virtual camera in this process through the real
// client interface unit. The same figures as the NVR's log benchmark, for the camera's page.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <unistd.h>

#include "CRecordService.h"
#include "CameraMirror.h"
#include "ConfigLink.h"
#include "InfoPagesModel.h"
#include "LogPageModel.h"
#include "VirtualNvrRig.h"

namespace {

constexpr int kRecords = 10000;

struct tagRig {
  tagRig()
      : camera(
            [](DeviceSim::CVirtualDevice& device) {
              DeviceSim::CRecordService* pRecords = DeviceSim::CRecordService::Of(device);
              if (pRecords == nullptr) return false;
              // 10,000 records over the last hour, of every class, some names with markup.
              const uint64_t qwNowMs = static_cast<uint64_t>(std::time(nullptr)) * 1000;
              std::vector<DeviceSim::CRecordService::tagLogEntry> vecLog;
              for (int n = 0; n < kRecords; ++n)
                vecLog.push_back({static_cast<uint32_t>(1 + n % 7), static_cast<uint32_t>(n % 7 == 5 ? 505 : 304), 0,
                                  n % 3 == 0 ? "a<&b" : "admin", "192.168.1.5", qwNowMs - 3600 * 1000 + n});
              pRecords->SetLog(std::move(vecLog));
              return true;
            },
            DeviceSim::eDeviceType::eIpc) {
    const std::time_t tomorrow = std::time(nullptr) + 86400;
    std::tm stNow{};
    localtime_r(&tomorrow, &stNow);
    stEnd = {stNow.tm_year + 1900, stNow.tm_mon + 1, stNow.tm_mday, 23, 59, 59};
    strPath = (std::filesystem::temp_directory_path() / ("cameralogbench-" + std::to_string(::getpid()) + ".htm")).string();
  }
  ~tagRig() { std::remove(strPath.c_str()); }
  CVirtualNvrRig camera;
  NvrConfig::tagLogTime stStart{1970, 1, 2, 0, 0, 0}, stEnd;
  std::string strPath;
};

tagRig& Rig() {
  static tagRig s_rig;
  return s_rig;
}

std::string Text(const char* pszKey) { return pszKey; }

// The page: the query (range check, fetch, first page), the rows shown, then the export of all.
void BM_CameraPageFetchAndExport(benchmark::State& state) {
  tagRig& rig = Rig();
  if (!rig.camera.Ready()) return state.SkipWithError("no virtual camera");
  CameraConfig::CCameraLogPage page;
  for (auto _ : state) {
    if (page.Query(NCL::Ciu(), rig.camera.Login().GetHandle(), 0, rig.stStart, rig.stEnd) !=
            CameraConfig::CCameraLogPage::eQuery::eDone ||
        page.Records().size() != kRecords)
      return state.SkipWithError("not every record came");
    benchmark::DoNotOptimize(page.Rows(&Text));
    if (!page.Export(rig.strPath, "127.0.0.1", &Text)) return state.SkipWithError("export");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_CameraPageFetchAndExport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same query made directly: connect, next until the end, disconnect.
void BM_CameraBareQueryLoop(benchmark::State& state) {
  tagRig& rig = Rig();
  if (!rig.camera.Ready()) return state.SkipWithError("no virtual camera");
  const LogQueryPara stCondition = NvrConfig::BuildLogCondition(0, rig.stStart, rig.stEnd);
  for (auto _ : state) {
    int32_t hQuery = -1;
    int nCount = 0;
    if (NCL::Ciu().HistoryLogQueryConnect(&hQuery, static_cast<uint32_t>(rig.camera.Login().GetHandle()), &stCondition) == 0) {
      LogQueryEntry stEntry{};
      while (NCL::Ciu().HistoryLogQueryNext(static_cast<uint32_t>(hQuery), &stEntry) == 0) ++nCount;
      NCL::Ciu().HistoryLogQueryDisconnect(static_cast<uint32_t>(hQuery));
    }
    if (nCount != kRecords) return state.SkipWithError("not every record came");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_CameraBareQueryLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// One tick of the camera's status page: the read of block 129 into the mirror, synchronous on the
// UI thread, so its time is the stall the user feels every 3 s.
void BM_CameraStatusTick(benchmark::State& state) {
  tagRig& rig = Rig();
  if (!rig.camera.Ready()) return state.SkipWithError("no virtual camera");
  CameraConfig::CCameraMirror mirror;
  for (auto _ : state) {
    if (!CameraConfig::CStatusPoll::Tick(CameraConfig::CCiuConfigLink::Real(), mirror, rig.camera.Login().GetHandle(), true))
      return state.SkipWithError("no status");
  }
}
BENCHMARK(BM_CameraStatusTick)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
