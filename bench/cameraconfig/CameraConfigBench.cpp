// The load of all eight groups into a fresh mirror and a save in which every step sends, beside
// the bare reads and writes of the same blocks through the same link with envelopes made once.

#include <benchmark/benchmark.h>

#include <memory>

#include "CFakeCamera.h"
#include "CameraSave.h"
#include "CameraTabModel.h"

namespace {

using namespace CameraConfig;

class CNullView : public IConfigView {
 public:
  void ShowMessage(const std::string&, const std::string&, eIcon) override { ++nMessages; }
  void PostToMainView(uint32_t, uintptr_t) override {}
  int nMessages = 0;
};

// The blocks a save can send (the clock, the users and the read-only blocks go their own ways).
bool SavedBlock(eBlock eId) {
  return eId != eBlock::eTime && eId != eBlock::eStorage && eId != eBlock::eUsers && eId != eBlock::eDeviceState;
}

struct tagRig {
  tagRig() { CameraConfigTest::tagCameraBlocks::Typical().ScriptInto(camera); }
  CameraConfigTest::CFakeCamera camera;
  CNullView view;
};

void BM_LoadAllGroups(benchmark::State& state) {
  tagRig rig;
  for (auto _ : state) {
    CCameraMirror mirror;
    CCameraTabModel tabs(mirror, rig.camera, rig.view);
    tabs.SetDevice(CameraConfigTest::CameraOfType(kTypePtzCamera));
    for (int32_t nGroup = 1; nGroup <= 8; ++nGroup) benchmark::DoNotOptimize(LoadGroupConfig(mirror, rig.camera, tabs.Device(), nGroup));
    rig.camera.ClearCalls();
  }
}
BENCHMARK(BM_LoadAllGroups)->Unit(benchmark::kMicrosecond);

// The same reads, each into an envelope made once.
void BM_BareGetConfig(benchmark::State& state) {
  tagRig rig;
  auto pV1 = std::make_unique<CfgInfoBuffer>();
  auto pV2 = std::make_unique<tagCfgInfoBufferV2>();
  for (auto _ : state) {
    for (int32_t i = 0; i < kBlockCount; ++i) {
      const auto& stInfo = BlockInfo(static_cast<eBlock>(i));
      if (stInfo.eId == eBlock::eIsp) continue;  // the PTZ camera has no sensor block
      if (stInfo.bV2) {
        pV2->stHead = {stInfo.dwGet, stInfo.dwAssist, stInfo.dwSize, {}};
        benchmark::DoNotOptimize(rig.camera.GetConfigV2(7, pV2.get()));
      } else {
        pV1->m_dwMainCommand = stInfo.dwGet;
        pV1->m_dwAssistCommand = stInfo.dwAssist;
        pV1->m_dwConfigLen = stInfo.dwSize;
        benchmark::DoNotOptimize(rig.camera.GetConfig(7, pV1.get()));
      }
    }
    rig.camera.ClearCalls();
  }
}
BENCHMARK(BM_BareGetConfig)->Unit(benchmark::kMicrosecond);

// A save in which every sending step has a change.
void BM_SaveEveryStep(benchmark::State& state) {
  tagRig rig;
  CCameraMirror mirror;
  CCameraTabModel tabs(mirror, rig.camera, rig.view);
  tabs.SetDevice(CameraConfigTest::CameraOfType(kTypePtzCamera));
  for (int32_t nGroup = 1; nGroup <= 8; ++nGroup) tabs.ShowGroup(nGroup, {});
  mirror.Working(eBlock::eIsp) = mirror.Snapshot(eBlock::eIsp) = mirror.Working(eBlock::eDevice);
  mirror.Working(eBlock::eIsp).resize(BlockInfo(eBlock::eIsp).dwSize);
  mirror.Snapshot(eBlock::eIsp) = mirror.Working(eBlock::eIsp);
  int32_t nValue = 0;
  for (auto _ : state) {
    ++nValue;
    for (int32_t i = 0; i < kBlockCount; ++i) {
      if (SavedBlock(static_cast<eBlock>(i))) Set32(mirror.Working(static_cast<eBlock>(i)), 8, nValue);
    }
    benchmark::DoNotOptimize(SaveAllConfig(tabs, tagSaveInput{}));
    rig.camera.ClearCalls();
  }
}
BENCHMARK(BM_SaveEveryStep)->Unit(benchmark::kMicrosecond);

// The same sets, each from an envelope made once.
void BM_BareSetConfig(benchmark::State& state) {
  tagRig rig;
  auto pV1 = std::make_unique<CfgInfoBuffer>();
  auto pV2 = std::make_unique<tagCfgInfoBufferV2>();
  for (auto _ : state) {
    for (int32_t i = 0; i < kBlockCount; ++i) {
      const auto& stInfo = BlockInfo(static_cast<eBlock>(i));
      if (!SavedBlock(stInfo.eId)) continue;
      if (stInfo.bV2) {
        pV2->stHead = {stInfo.dwGet + 1, stInfo.dwAssist, 0, {}};
        benchmark::DoNotOptimize(rig.camera.SetConfigV2(7, pV2.get()));
      } else {
        pV1->m_dwMainCommand = stInfo.dwGet + 1;
        pV1->m_dwAssistCommand = stInfo.dwAssist;
        pV1->m_dwConfigLen = stInfo.dwSize;
        benchmark::DoNotOptimize(rig.camera.SetConfig(7, pV1.get()));
      }
    }
    rig.camera.ClearCalls();
  }
}
BENCHMARK(BM_BareSetConfig)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
