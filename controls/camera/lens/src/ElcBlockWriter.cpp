/*
 * Turns a control id and a value into a write of a whole configuration block. The field table
 * gives the block and word for an id; WriteElcValue copies the last known block, changes that word
 * and sends the copy if it differs or carries a command. The shared snapshots are filled by
 * ReadElcBlocks and replaced after a successful write. Read before writing, because the untouched
 * words of a write come from the snapshot.
 */
#include "ElcBlockWriter.h"

#include <cstring>
#include <memory>

#include "ActiveDeviceContext.h"
#include "ClientApiTypes.h"
#include "DVSADevice.h"
#include "ICiu.h"

namespace CameraLens {

namespace {

// Columns are control id, block kind, word index and device index; the last one counts just for
// temperature fields. An id missing here cannot be written. 7388 is a step field, so its switch
// values 0 and 1 are sent without an "unchanged" test too.
constexpr tagElcField kFields[] = {
    {7142, eElcMain, kDigitZoom, 0},
    {7156, eElcMain, kLowLum, 0},
    {7113, eElcMain, kBackLight, 0},
    {7115, eElcMain, kAutoShutter, 0},
    {7117, eElcMain, kWhiteBalance, 0},
    {7264, eElcMain, kRedGain, 0},
    {7265, eElcMain, kBlueGain, 0},
    {7266, eElcMain, kAcutance, 0},
    {7434, eElcMain, kExpMode, 0},
    {7267, eElcMain, kShutterSpeed, 0},
    {7268, eElcMain, kIrisSpeed, 0},
    {7129, eElcMain, kFilter3D, 0},
    {7131, eElcMain, kMirror, 0},
    {7133, eElcMain, kReverse, 0},
    {7259, eElcMain, kInputFrequency, 0},
    {7135, eElcMain, kLongRestrict, 0},
    {7269, eElcMain, kNorthSet, 0},
    {273, eElcTemperature, kWorkMode, kFanDevice},
    {274, eElcTemperature, kOpenThreshold, kFanDevice},
    {275, eElcTemperature, kCloseThreshold, kFanDevice},
    {7147, eElcTemperature, kManualSwitch, kFanDevice},
    {276, eElcTemperature, kWorkMode, kHeaterDevice},
    {277, eElcTemperature, kOpenThreshold, kHeaterDevice},
    {278, eElcTemperature, kCloseThreshold, kHeaterDevice},
    {7150, eElcTemperature, kManualSwitch, kHeaterDevice},
    {7152, eElcReplenish, kLowPowerConsumption, 0},
    {279, eElcReplenish, kScreenWiper, 0},
    {280, eElcReplenish, kNightVision, 0},
    {7154, eElcReplenish, kDemist, 0},
    {229, eElcImage, kWdrMode, 0},
    {7413, eElcImage, kWdrProbeLevel, 0},
    {7415, eElcImage, kWdrShadowLevel, 0},
    {7417, eElcImage, kWdrHighlightLevel, 0},
    {7419, eElcImage, kWdrExposureRatio, 0},
    {227, eElcImage, kLensFocusMode, 0},
    {233, eElcImage, kFocusLowLimit, 0},
    {7420, eElcImage, kHighSensitivity, 0},
    {7376, eElcImageStep, kGainStep, 0},
    {7382, eElcImageStep, kBrightnessStep, 0},
    {7388, eElcImageStep, kExposureCompensation, 0},
    {7392, eElcImage, kBeidouSwitch, 0},
    {232, eElcImage, kDenoiseMode, 0},
    {7271, eElcImage, kDenoiseStrength, 0},
    {7282, eElcImage, kDenoise2DLevel, 0},
    {266, eElcImage, kMotionAdaptive, 0},
    {7283, eElcImage, kCurrentFrameWeight, 0},
    {7284, eElcImage, kReferenceFrameWeight, 0},
    {228, eElcImage, kDefogMode, 0},
    {7285, eElcImage, kDefogLevel, 0},
};

tagElcSnapshots g_stSnapshots;  // UI thread

template <typename TBlock>
bool SameBytes(const TBlock& a, const TBlock& b) {
  return std::memcmp(&a, &b, sizeof(TBlock)) == 0;
}

// Sends a whole block. bSent is true even when the call fails, so callers have to look at nResult
// as well.
template <typename TBlock>
tagElcWriteResult Send(const tagElcConfigCalls& calls, uint32_t dwAssist, const TBlock& stBlock, TBlock& stSnapshot) {
  tagElcWriteResult stResult;
  stResult.bSent = true;
  stResult.nResult = calls.fnSet(kElcWriteCommand, dwAssist, &stBlock, sizeof(TBlock));
  // Only what the camera took becomes the snapshot: after a failed write the same value is not
  // taken for "unchanged" and goes out again when chosen again.
  if (stResult.nResult == 0) stSnapshot = stBlock;
  return stResult;
}

// Neutralises the step words, so a step kept in the snapshot is not repeated by the next write of
// another setting.
void SetNoSteps(ElcImageBlock& stBlock) {
  stBlock.anChannel[0][kGainStep] = kNoStep;
  stBlock.anChannel[0][kBrightnessStep] = kNoStep;
  stBlock.anChannel[0][kExposureCompensation] = kNoStep;
}

}  // namespace

// Supplies the calls that reach the real device. The login handle is fetched inside each call, not
// captured, so one set of calls follows a change of the active device.
tagElcConfigCalls UnitConfigCalls() {
  tagElcConfigCalls calls;
  calls.fnGet = [](uint32_t dwCommand, uint32_t dwAssist, void* pBlock, std::size_t size) {
    auto pBuffer = std::make_unique<CfgInfoBuffer>();
    return NCL::DVSADevice::ReadConfigBlock(NvrCommon::ActiveDeviceContext().nLoginHandle, *pBuffer, dwCommand,
                                            dwAssist, pBlock, size);
  };
  calls.fnSet = [](uint32_t dwCommand, uint32_t dwAssist, const void* pBlock, std::size_t size) -> int32_t {
    auto pBuffer = std::make_unique<CfgInfoBuffer>();
    // The block is copied into a fixed-size buffer, so one that does not fit is refused before the
    // copy.
    if (size > sizeof pBuffer->m_acConfig) return NCL::kCiuBadArgument;
    std::memset(pBuffer.get(), 0, sizeof(CfgInfoBuffer));
    pBuffer->m_dwMainCommand = dwCommand;
    pBuffer->m_dwAssistCommand = dwAssist;
    std::memcpy(pBuffer->m_acConfig, pBlock, size);
    pBuffer->m_dwConfigLen = static_cast<uint32_t>(size);
    return NCL::Ciu().SetConfig(NvrCommon::ActiveDeviceContext().nLoginHandle, pBuffer.get());
  };
  return calls;
}

// Null means the control has no field in a block. The pointer refers to a constant table and stays
// valid.
const tagElcField* ElcFieldOfControl(int32_t nControlId) {
  for (const tagElcField& field : kFields) {
    if (field.nControlId == nControlId) return &field;
  }
  return nullptr;
}

tagElcSnapshots& ElcSnapshots() { return g_stSnapshots; }

// Needed when the device changes: a write starts from the snapshot and would otherwise carry the
// former device's settings along.
void ForgetElcSnapshots() { g_stSnapshots = tagElcSnapshots{}; }

// Changes one word on a copy of the snapshot, so a failed send leaves the snapshot as it was. An
// unknown id or an unchanged block returns an empty result without calling the camera.
tagElcWriteResult WriteElcValue(int32_t nControlId, int32_t nValue, const tagElcConfigCalls& calls) {
  const tagElcField* pField = ElcFieldOfControl(nControlId);
  if (pField == nullptr) return {};
  tagElcSnapshots& stSnapshots = g_stSnapshots;
  switch (pField->eKind) {
    case eElcMain:
    case eElcTemperature: {
      auto pBlock = std::make_unique<ElcMainBlock>(stSnapshots.stMain);
      pBlock->nHead = 1;
      if (pField->eKind == eElcMain) {
        pBlock->anChannel[0][pField->nWord] = nValue;
        pBlock->anChannel[0][kMainValid] = 1;
        pBlock->anChannel[0][kMainValidSettings] = 1;
      } else {
        ElcTemperatureEntry& stEntry = pBlock->astTemperature[0];
        stEntry.anDevice[pField->nDevice][pField->nWord] = nValue;
        stEntry.nValid = 1;
        stEntry.anDevice[pField->nDevice][kDeviceValid] = 1;
      }
      // Marks the other channels invalid so that the write speaks for channel 0. If the block read
      // had them valid, the first write differs from the snapshot and goes out even with an equal
      // value.
      for (int32_t i = 1; i < kElcChannels; ++i) {
        pBlock->anChannel[i][kMainValid] = 0;
        pBlock->anChannel[i][kMainValidSettings] = 0;
      }
      // North-set is a command: it goes out each time, even with nothing else changed.
      const bool bCommand = pField->eKind == eElcMain && pField->nWord == kNorthSet;
      if (!bCommand && SameBytes(*pBlock, stSnapshots.stMain)) return {};
      return Send(calls, kElcMainAssist, *pBlock, stSnapshots.stMain);
    }
    case eElcReplenish: {
      ElcReplenishBlock stBlock = stSnapshots.stReplenish;
      stBlock.nHead = 1;
      stBlock.anChannel[0][kReplenishValid] = 1;
      stBlock.anChannel[0][pField->nWord] = nValue;
      if (SameBytes(stBlock, stSnapshots.stReplenish)) return {};
      return Send(calls, kElcReplenishAssist, stBlock, stSnapshots.stReplenish);
    }
    case eElcImage:
    case eElcImageStep: {
      auto pBlock = std::make_unique<ElcImageBlock>(stSnapshots.stImage);
      pBlock->nHead = 1;
      pBlock->anChannel[0][kImageValid] = 1;
      // Must come before the value is set, or a step being written would be wiped again.
      SetNoSteps(*pBlock);
      pBlock->anChannel[0][pField->nWord] = nValue;
      // Step fields skip this test, so pressing the same step button twice sends two steps.
      if (pField->eKind == eElcImage) {
        // The steps are commands, not settings: "unchanged" is judged with them at "no step" on
        // both sides, so a reported step value does not make every later choice a change.
        auto pSnapshot = std::make_unique<ElcImageBlock>(stSnapshots.stImage);
        SetNoSteps(*pSnapshot);
        if (SameBytes(*pBlock, *pSnapshot)) return {};
      }
      return Send(calls, kElcImageAssist, *pBlock, stSnapshots.stImage);
    }
  }
  return {};
}

// Reads each block into a local copy first, so a failed read leaves both the snapshot and the
// caller's block untouched. The returned mask adds 1 for main, 2 for replenish and 4 for image; 0
// means that nothing was read.
int32_t ReadElcBlocks(const tagElcConfigCalls& calls, ElcMainBlock& stMain, ElcReplenishBlock& stReplenish,
                      ElcImageBlock& stImage) {
  int32_t nMask = 0;
  auto pMain = std::make_unique<ElcMainBlock>();
  if (calls.fnGet(kElcReadCommand, kElcMainAssist, pMain.get(), sizeof(ElcMainBlock)) == 0) {
    g_stSnapshots.stMain = *pMain;
    stMain = *pMain;
    nMask |= 1;
  }
  ElcReplenishBlock stReadReplenish{};
  if (calls.fnGet(kElcReadCommand, kElcReplenishAssist, &stReadReplenish, sizeof stReadReplenish) == 0) {
    g_stSnapshots.stReplenish = stReadReplenish;
    stReplenish = stReadReplenish;
    nMask |= 2;
  }
  auto pImage = std::make_unique<ElcImageBlock>();
  if (calls.fnGet(kElcReadCommand, kElcImageAssist, pImage.get(), sizeof(ElcImageBlock)) == 0) {
    g_stSnapshots.stImage = *pImage;
    stImage = *pImage;
    nMask |= 4;
  }
  return nMask;
}

}  // namespace CameraLens
