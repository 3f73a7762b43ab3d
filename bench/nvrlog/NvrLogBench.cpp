// The log page's fetch of 10,000 records (CLogQuery) and its HTML export, beside the same
// HistoryLogQuery calls made directly, against one virtual NVR in this process.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "CKestoCiuLibrary.h"
#include "CRecordService.h"
#include "CVirtualDevice.h"
#include "DVSADevice.h"
#include "VirtualNvrRig.h"
#include "InfoPages.h"
#include "LogPage.h"

namespace {

constexpr int kRecords = 10000;

struct tagRig {
  tagRig()
      : nvr([](DeviceSim::CVirtualDevice& device) {
          DeviceSim::CRecordService* pRecords = DeviceSim::CRecordService::Of(device);
          if (pRecords == nullptr) return false;
          // 10,000 records over the last day, of every class.
          const uint64_t qwNowMs = static_cast<uint64_t>(std::time(nullptr)) * 1000;
          std::vector<DeviceSim::CRecordService::tagLogEntry> vecLog;
          for (int n = 0; n < kRecords; ++n)
            vecLog.push_back({static_cast<uint32_t>(1 + n % 7), static_cast<uint32_t>(n % 7 == 5 ? 505 : 304),
                              static_cast<uint32_t>(n % 16), "admin", "192.168.1.5", qwNowMs - 3600 * 1000 + n});
          pRecords->SetLog(std::move(vecLog));
          return true;
        }) {
    const std::time_t now = std::time(nullptr) + 86400;
    std::tm stNow{};
    localtime_r(&now, &stNow);
    stCondition = NvrConfig::BuildLogCondition(0, {1970, 1, 2, 0, 0, 0},
                                               {stNow.tm_year + 1900, stNow.tm_mon + 1, stNow.tm_mday, 23, 59, 59});
    strPath = (std::filesystem::temp_directory_path() / ("nvrlogbench-" + std::to_string(::getpid()) + ".htm")).string();
  }
  ~tagRig() { std::remove(strPath.c_str()); }
  CVirtualNvrRig nvr;
  LogQueryPara stCondition{};
  std::string strPath;
};

tagRig& Rig() {
  static tagRig s_rig;
  return s_rig;
}

std::string Text(const char* pszKey) { return pszKey; }

// The page: the query into its result, then the export of the whole result.
void BM_PageFetchAndExport(benchmark::State& state) {
  tagRig& rig = Rig();
  if (!rig.nvr.Ready()) {
    state.SkipWithError("no virtual device");
    return;
  }
  NvrConfig::CLogQuery query;
  for (auto _ : state) {
    const std::size_t count = query.Query(NCL::Ciu(), rig.nvr.Login().GetHandle(), rig.stCondition);
    if (count != kRecords) state.SkipWithError("not every record came");
    if (!NvrConfig::WriteLogHtml(rig.strPath, "127.0.0.1", query.Records(), &Text)) state.SkipWithError("export");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_PageFetchAndExport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same query made directly: connect, next until the end, disconnect.
void BM_BareQueryLoop(benchmark::State& state) {
  tagRig& rig = Rig();
  if (!rig.nvr.Ready()) {
    state.SkipWithError("no virtual device");
    return;
  }
  for (auto _ : state) {
    int32_t hQuery = -1;
    int nCount = 0;
    if (NCL::Ciu().HistoryLogQueryConnect(&hQuery, static_cast<uint32_t>(rig.nvr.Login().GetHandle()), &rig.stCondition) == 0) {
      LogQueryEntry stEntry{};
      while (NCL::Ciu().HistoryLogQueryNext(static_cast<uint32_t>(hQuery), &stEntry) == 0) ++nCount;
      NCL::Ciu().HistoryLogQueryDisconnect(static_cast<uint32_t>(hQuery));
    }
    if (nCount != kRecords) state.SkipWithError("not every record came");
    benchmark::DoNotOptimize(nCount);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_BareQueryLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// One tick of the status page's 3 s refresh, read and taken in a row. The page reads on a thread
// of its own, so this is how late its rows follow, not a stall of the dialog. Against the device
// as it is, and one that answers every configuration read 200 ms late.
void BM_StatusTick(benchmark::State& state) {
  tagRig& rig = Rig();
  if (!rig.nvr.Ready()) {
    state.SkipWithError("no virtual device");
    return;
  }
  constexpr uint32_t kGetConfigRequest = 14;
  if (state.range(0) != 0) rig.nvr.Device().Faults().SetReplyFault(kGetConfigRequest, DeviceSim::eFaultDelay, state.range(0));
  NvrConfig::CStatusRefresh refresh;
  for (auto _ : state) {
    if (!refresh.Tick(NCL::Ciu(), rig.nvr.Login().GetHandle(), true)) state.SkipWithError("no status");
  }
  rig.nvr.Device().Faults().SetReplyFault(kGetConfigRequest, DeviceSim::eFaultNone);
}
BENCHMARK(BM_StatusTick)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
