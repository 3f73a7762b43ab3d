// The load of all blocks and the save of one changed block (the store's way) beside the same
// KestoCIU GetConfig and SetConfig calls made directly, against one virtual NVR in this process.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "ActiveDeviceContext.h"
#include "CKestoCiuLibrary.h"
#include "CVirtualDevice.h"
#include "ConfigLoad.h"
#include "ConfigSave.h"
#include "ConfigStore.h"
#include "DVSADevice.h"
#include "VirtualNvrRig.h"

namespace {

class CNullSink : public NvrConfig::ISaveSink {
 public:
  void ShowError(const char*) override { ++nErrors; }
  void PostToMainView(uint32_t, uintptr_t) override {}
  int nErrors = 0;
};

// One device, one unit and one login for the whole program.
CVirtualNvrRig& Rig() {
  static CVirtualNvrRig* s_pRig = new CVirtualNvrRig();
  return *s_pRig;
}

// The gets of a load, in its order (the device has the 221 disk block and a binding block).
constexpr uint32_t kLoadCommands[] = {125, 105, 101, 113, 115, 117, 123, 129, 107,
                                      121, 221, 109, 131, 133, 111, 103, 139};

void BM_LoadAllConfig(benchmark::State& state) {
  if (!Rig().Ready()) return state.SkipWithError("no virtual device");
  const NvrConfig::tagLoadContext stContext{Rig().Login().GetHandle(), "admin"};
  for (auto _ : state)
    if (NvrConfig::LoadAllConfig(NCL::Ciu(), stContext) != 0) return state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadAllConfig)->Unit(benchmark::kMillisecond);

void BM_RawGets(benchmark::State& state) {
  if (!Rig().Ready()) return state.SkipWithError("no virtual device");
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  for (auto _ : state) {
    for (uint32_t dwCommand : kLoadCommands) {
      std::memset(pBuffer.get(), 0, sizeof *pBuffer);
      pBuffer->m_dwMainCommand = dwCommand;
      pBuffer->m_dwAssistCommand = NvrConfig::kWholeBlock;
      if (NCL::Ciu().GetConfig(Rig().Login().GetHandle(), pBuffer.get()) != 0) return state.SkipWithError("get failed");
    }
  }
}
BENCHMARK(BM_RawGets)->Unit(benchmark::kMillisecond);

void BM_SaveOneChangedBlock(benchmark::State& state) {
  if (!Rig().Ready()) return state.SkipWithError("no virtual device");
  if (NvrConfig::LoadAllConfig(NCL::Ciu(), {Rig().Login().GetHandle(), "admin"}) != 0)
    return state.SkipWithError("load failed");
  // The clamped record limits go out at the first save; after it only the edited block does.
  CNullSink sink;
  NvrConfig::SaveAllConfig(NCL::Ciu(), Rig().Login().GetHandle(), {}, sink);
  NvrConfig::CConfigStore& store = NvrConfig::CConfigStore::Instance();
  int32_t nMinutes = 0;
  for (auto _ : state) {
    store.DeviceSettings().stWorking.GUI.AutoLockScreenTime = ++nMinutes % 30;
    if (!NvrConfig::SaveAllConfig(NCL::Ciu(), Rig().Login().GetHandle(), {}, sink))
      return state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveOneChangedBlock)->Unit(benchmark::kMillisecond);

void BM_RawSetOfOneBlock(benchmark::State& state) {
  if (!Rig().Ready()) return state.SkipWithError("no virtual device");
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  const DeviceCfgStruct stBlock = NvrConfig::CConfigStore::Instance().DeviceSettings().stWorking;
  for (auto _ : state) {
    std::memset(pBuffer.get(), 0, sizeof *pBuffer);
    pBuffer->m_dwMainCommand = 126;
    pBuffer->m_dwAssistCommand = NvrConfig::kWholeBlock;
    pBuffer->m_dwConfigLen = sizeof stBlock;
    std::memcpy(pBuffer->m_acConfig, &stBlock, sizeof stBlock);
    if (NCL::Ciu().SetConfig(Rig().Login().GetHandle(), pBuffer.get()) != 0) return state.SkipWithError("set failed");
  }
}
BENCHMARK(BM_RawSetOfOneBlock)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
