// The load of all eight groups into a fresh mirror and a save in which every step sends, beside
// the bare reads and writes of the same blocks through the same link with envelopes made once:
// over the scripted camera, and through the real libKestoCIU.so against a virtual camera in this
// process (the groups whose blocks the client library carries in the camera's sizes).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "BlockIo.h"
#include "CVirtualDevice.h"
#include "DVSADevice.h"
#include "ICiu.h"

#include "CFakeCamera.h"
#include "CameraSave.h"
#include "CameraTabModel.h"

namespace {

using namespace CameraConfig;

class CNullView : public IConfigView {
 public:
  void ShowMessage(const std::string&, const std::string&, eIcon, const std::string&) override { ++nMessages; }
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

// ----- Through the real unit ------------------------------------------------------------------

// One virtual camera, the unit and one login for the whole program.
struct tagRealRig {
  tagRealRig() {
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.eType = DeviceSim::eDeviceType::eIpc;
    stSettings.dwChannels = 1;
    stSettings.vecUsers = {{"admin", "secret"}};
    pDevice = std::make_unique<DeviceSim::CVirtualDevice>(stSettings);
    if (pDevice->Start() != 0) return;
    NCL::Ciu().StartUp();
    pLogin = std::make_unique<NCL::DVSADevice>("127.0.0.1");
    bReady = pLogin->Login("admin", "secret", pDevice->GetPort()) == 0;
    if (bReady) stDevice = CameraDeviceOf(*pLogin, [] { return false; });
  }
  std::unique_ptr<DeviceSim::CVirtualDevice> pDevice;
  std::unique_ptr<NCL::DVSADevice> pLogin;
  tagCameraDevice stDevice;
  CNullView view;
  bool bReady = false;
};

tagRealRig& RealRig() {
  static tagRealRig* s_pRig = new tagRealRig();
  return *s_pRig;
}

constexpr int32_t kRealGroups[] = {1, 3, 5, 6, 7, 8};
// The reads of those groups, in their order.
constexpr eBlock kRealBlocks[] = {eBlock::eDevice,  eBlock::eTime,      eBlock::eNetwork,     eBlock::eP2P,
                                  eBlock::eCustom,  eBlock::eAlarm,     eBlock::ePtzProtocols, eBlock::eNetManager,
                                  eBlock::eVedo,    eBlock::eGB28181,   eBlock::eMaintenance, eBlock::eStorage,
                                  eBlock::eUsers,   eBlock::eDeviceState};

void BM_RealLoadGroups(benchmark::State& state) {
  if (!RealRig().bReady) return state.SkipWithError("no virtual camera");
  for (auto _ : state) {
    CCameraMirror mirror;
    mirror.Bind(RealRig().stDevice.hUser);
    for (int32_t nGroup : kRealGroups)
      if (LoadGroupConfig(mirror, CCiuConfigLink::Real(), RealRig().stDevice, nGroup) != 0)
        return state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_RealLoadGroups)->Unit(benchmark::kMillisecond);

void BM_RealBareGets(benchmark::State& state) {
  if (!RealRig().bReady) return state.SkipWithError("no virtual camera");
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  for (auto _ : state) {
    for (eBlock eId : kRealBlocks) {
      const auto& stInfo = BlockInfo(eId);
      pBuffer->m_dwMainCommand = stInfo.dwGet;
      pBuffer->m_dwAssistCommand = stInfo.dwAssist;
      pBuffer->m_dwConfigLen = stInfo.dwSize;
      // Optional parts the camera may refuse count as done, as in the load.
      NCL::Ciu().GetConfig(RealRig().stDevice.hUser, pBuffer.get());
    }
  }
}
BENCHMARK(BM_RealBareGets)->Unit(benchmark::kMillisecond);

// A save whose only change is one alarm input's type: step 5 sends 118.
void BM_RealSaveAlarmStep(benchmark::State& state) {
  if (!RealRig().bReady) return state.SkipWithError("no virtual camera");
  CCameraMirror mirror;
  CCameraTabModel tabs(mirror, CCiuConfigLink::Real(), RealRig().view);
  tabs.SetDevice(RealRig().stDevice);
  for (int32_t nGroup : kRealGroups) tabs.ShowGroup(nGroup, {});
  int32_t nType = 0;
  for (auto _ : state) {
    nType = 1 - nType;
    Set32(mirror.Working(eBlock::eAlarm), 24 + 4, nType);
    if (SaveAllConfig(tabs, tagSaveInput{}) != 1) return state.SkipWithError("save failed");
  }
  // The camera holds what the last save sent.
  std::vector<uint8_t> vecAlarm;
  if (ReadBlock(CCiuConfigLink::Real(), RealRig().stDevice.hUser, BlockInfo(eBlock::eAlarm), vecAlarm) != 0 ||
      Get32(vecAlarm, 24 + 4) != nType)
    state.SkipWithError("the save did not reach the camera");
}
BENCHMARK(BM_RealSaveAlarmStep)->Unit(benchmark::kMillisecond);

void BM_RealBareSetOfTheAlarmBlock(benchmark::State& state) {
  if (!RealRig().bReady) return state.SkipWithError("no virtual camera");
  std::vector<uint8_t> vecAlarm;
  if (ReadBlock(CCiuConfigLink::Real(), RealRig().stDevice.hUser, BlockInfo(eBlock::eAlarm), vecAlarm) != 0)
    return state.SkipWithError("read failed");
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  int32_t nType = 0;
  for (auto _ : state) {
    nType = 1 - nType;
    Set32(vecAlarm, 24 + 4, nType);
    pBuffer->m_dwMainCommand = 118;
    pBuffer->m_dwAssistCommand = kWholeBlock;
    pBuffer->m_dwConfigLen = static_cast<uint32_t>(vecAlarm.size());
    std::copy(vecAlarm.begin(), vecAlarm.end(), pBuffer->m_acConfig);
    if (NCL::Ciu().SetConfig(RealRig().stDevice.hUser, pBuffer.get()) != 0) return state.SkipWithError("set failed");
  }
}
BENCHMARK(BM_RealBareSetOfTheAlarmBlock)->Unit(benchmark::kMillisecond);

// The picture and record groups (2 and 4) in the camera's forms: 105 (second envelope) with its
// user texts and image modes, the decoder and PTZ protocol blocks, 107 with its regions of
// interest.
constexpr eBlock kRealPictureRecordBlocks[] = {eBlock::ePicture, eBlock::ePictureOsd,   eBlock::eDecoder,
                                               eBlock::ePtzProtocols, eBlock::eImageMode, eBlock::eCompress,
                                               eBlock::eRoi};

void BM_RealLoadPictureAndRecordGroups(benchmark::State& state) {
  if (!RealRig().bReady) return state.SkipWithError("no virtual camera");
  for (auto _ : state) {
    CCameraMirror mirror;
    mirror.Bind(RealRig().stDevice.hUser);
    for (int32_t nGroup : {2, 4})
      if (LoadGroupConfig(mirror, CCiuConfigLink::Real(), RealRig().stDevice, nGroup) != 0)
        return state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_RealLoadPictureAndRecordGroups)->Unit(benchmark::kMillisecond);

// The same reads, each into one reused envelope of its kind.
void BM_RealBarePictureAndRecordGets(benchmark::State& state) {
  if (!RealRig().bReady) return state.SkipWithError("no virtual camera");
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  auto pBufferV2 = std::make_unique<tagCfgInfoBufferV2>();
  for (auto _ : state) {
    for (eBlock eId : kRealPictureRecordBlocks) {
      const auto& stInfo = BlockInfo(eId);
      if (stInfo.bV2) {
        pBufferV2->stHead.m_dwMainCommand = stInfo.dwGet;
        pBufferV2->stHead.m_dwAssistCommand = stInfo.dwAssist;
        pBufferV2->stHead.m_dwConfigLen = stInfo.dwSize;
        if (CCiuConfigLink::Real().GetConfigV2(RealRig().stDevice.hUser, pBufferV2.get()) != 0)
          return state.SkipWithError("read failed");
      } else {
        pBuffer->m_dwMainCommand = stInfo.dwGet;
        pBuffer->m_dwAssistCommand = stInfo.dwAssist;
        pBuffer->m_dwConfigLen = stInfo.dwSize;
        if (NCL::Ciu().GetConfig(RealRig().stDevice.hUser, pBuffer.get()) != 0) return state.SkipWithError("read failed");
      }
    }
  }
}
BENCHMARK(BM_RealBarePictureAndRecordGets)->Unit(benchmark::kMillisecond);

// A save whose only changes are one colour value of channel 0 and its record bit-rate: the
// picture step sends 106 (second envelope) with the unchanged channel records flagged off, the
// record step 108.
void BM_RealSavePictureAndRecordSteps(benchmark::State& state) {
  if (!RealRig().bReady) return state.SkipWithError("no virtual camera");
  CCameraMirror mirror;
  CCameraTabModel tabs(mirror, CCiuConfigLink::Real(), RealRig().view);
  tabs.SetDevice(RealRig().stDevice);
  for (int32_t nGroup : {2, 4}) tabs.ShowGroup(nGroup, {});
  int32_t nValue = 0;
  for (auto _ : state) {
    nValue = 1 - nValue;
    Set32(mirror.Working(eBlock::ePicture), Picture::kColor + 4 + 16, 50 + nValue);
    Set32(mirror.Working(eBlock::eCompress), Compress::kChannels + 52 + 8, 2048 + 1024 * nValue);
    if (SaveAllConfig(tabs, tagSaveInput{}) != 1) return state.SkipWithError("save failed");
  }
  std::vector<uint8_t> vecPicture;
  if (ReadBlock(CCiuConfigLink::Real(), RealRig().stDevice.hUser, BlockInfo(eBlock::ePicture), vecPicture) != 0 ||
      Get32(vecPicture, Picture::kColor + 4 + 16) != 50 + nValue)
    state.SkipWithError("the save did not reach the camera");
}
BENCHMARK(BM_RealSavePictureAndRecordSteps)->Unit(benchmark::kMillisecond);

// The same two blocks sent whole, every record flagged as read.
void BM_RealBareSetsOfPictureAndRecord(benchmark::State& state) {
  if (!RealRig().bReady) return state.SkipWithError("no virtual camera");
  std::vector<uint8_t> vecPicture, vecCompress;
  if (ReadBlock(CCiuConfigLink::Real(), RealRig().stDevice.hUser, BlockInfo(eBlock::ePicture), vecPicture) != 0 ||
      ReadBlock(CCiuConfigLink::Real(), RealRig().stDevice.hUser, BlockInfo(eBlock::eCompress), vecCompress) != 0)
    return state.SkipWithError("read failed");
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  auto pBufferV2 = std::make_unique<tagCfgInfoBufferV2>();
  int32_t nValue = 0;
  for (auto _ : state) {
    nValue = 1 - nValue;
    Set32(vecPicture, Picture::kColor + 4 + 16, 50 + nValue);
    Set32(vecCompress, Compress::kChannels + 52 + 8, 2048 + 1024 * nValue);
    pBufferV2->stHead.m_dwMainCommand = 106;
    pBufferV2->stHead.m_dwAssistCommand = kWholeBlock;
    pBufferV2->stHead.m_dwConfigLen = static_cast<uint32_t>(vecPicture.size());
    std::copy(vecPicture.begin(), vecPicture.end(), pBufferV2->abyData);
    pBuffer->m_dwMainCommand = 108;
    pBuffer->m_dwAssistCommand = kWholeBlock;
    pBuffer->m_dwConfigLen = static_cast<uint32_t>(vecCompress.size());
    std::copy(vecCompress.begin(), vecCompress.end(), pBuffer->m_acConfig);
    if (CCiuConfigLink::Real().SetConfigV2(RealRig().stDevice.hUser, pBufferV2.get()) != 0 ||
        NCL::Ciu().SetConfig(RealRig().stDevice.hUser, pBuffer.get()) != 0)
      return state.SkipWithError("set failed");
  }
}
BENCHMARK(BM_RealBareSetsOfPictureAndRecord)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
