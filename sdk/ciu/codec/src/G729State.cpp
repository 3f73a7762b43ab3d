#include "G729State.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "MediaCodecData.h"

namespace {

constexpr float kResetEnergy = -14.0f;
constexpr float kResetSharpness = 0.2f;
constexpr int32_t kResetLag = 60;

}  // namespace

G729DecoderState* G729StateCreate() {
  auto* pState = static_cast<G729DecoderState*>(std::malloc(sizeof(G729DecoderState)));
  if (pState == nullptr) return nullptr;
  auto* pdwCompanion = static_cast<uint32_t*>(std::malloc(kG729CompanionWords * sizeof(uint32_t)));
  if (pdwCompanion == nullptr) {
    std::free(pState);
    return nullptr;
  }
  std::memset(pState, 0, sizeof *pState);
  std::memset(pdwCompanion, 0, kG729CompanionWords * sizeof(uint32_t));
  pState->pdwCompanion = pdwCompanion;
  pState->fPreviousGain = 1.0f;
  pState->pfSynthesis = pState->afSynthesis + kG729Order;

  // The decoder: excitation history, LSF history and vector, sharpening, pitch lag, gains.
  pState->pfExcitation = pState->afExcitation + kG729PitchMax + kG729Interpolation;
  for (int k = 0; k < kG729Order; ++k) {
    pState->afResetLsf[k] = static_cast<float>((k + 1) * M_PI / (kG729Order + 1));
  }
  for (auto& afVector : pState->aafLsfHistory) {
    std::memcpy(afVector, pState->afResetLsf, sizeof pState->afResetLsf);
  }
  std::memcpy(pState->afPreviousLsf, pState->afResetLsf, sizeof pState->afResetLsf);
  pState->fSharpness = kResetSharpness;
  pState->nPreviousLag = kResetLag;
  pState->fPitchGain = 0.0f;
  pState->fCodeGain = 0.0f;

  // The post-filter: residual history with its pointer, synthesis memory.
  pState->pfResidual = pState->afResidual + kG729PitchMax;

  // The LSP vector and the past energies.
  CopyG729ResetLsp(pState->afPreviousLsp);
  for (float& fEnergy : pState->afPastEnergies) fEnergy = kResetEnergy;
  return pState;
}

void G729StateFree(G729DecoderState* pState) {
  if (pState == nullptr) return;
  std::free(pState->pdwCompanion);
  std::free(pState);
}
