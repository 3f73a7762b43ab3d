#include "Mpeg4Alt.h"

#include <cpuid.h>

#include <algorithm>
#include <atomic>

#include "Mpeg4V2Decoder.h"
#include "Mpeg4V2Shared.h"

namespace {

constexpr unsigned kEdxSse = 1u << 25;

std::atomic<bool> g_bBuildForced{false};
std::atomic<int32_t> g_forcedBuild{MPEG4_ALT_PLAIN};

const Mpeg4V2Operations kPlainOperations = {Mpeg4V2SetOutput, Mpeg4V2Decode, Mpeg4V2Emit,
                                            Mpeg4V2Free};
const Mpeg4V2Operations kSseOperations = {Mpeg4V2SseSetOutput, Mpeg4V2SseDecode, Mpeg4V2SseEmit,
                                          Mpeg4V2SseFree};

bool ProcessorHasSse() {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & kEdxSse) != 0;
}

}  // namespace

eMpeg4AltBuild Mpeg4AltChosenBuild() {
  if (g_bBuildForced.load()) {
    return static_cast<eMpeg4AltBuild>(g_forcedBuild.load());
  }
  return ProcessorHasSse() ? MPEG4_ALT_SSE : MPEG4_ALT_PLAIN;
}

void* Mpeg4AltCreate(int32_t width, int32_t height, void* pWorkArea) {
  void* pInstance;
  const Mpeg4V2Operations* pOperations;
  if (Mpeg4AltChosenBuild() == MPEG4_ALT_SSE) {
    pInstance = Mpeg4V2SseInit(width, height, pWorkArea);
    pOperations = &kSseOperations;
  } else {
    pInstance = Mpeg4V2Init(width, height, pWorkArea);
    pOperations = &kPlainOperations;
  }
  // Without an instance no slot is written.
  if (pInstance != nullptr) {
    *Mpeg4V2OperationsOf(pInstance) = *pOperations;
  }
  return pInstance;
}

std::size_t Mpeg4AltWorkAreaBytes(int32_t width, int32_t height) {
  return std::max(Mpeg4V2WorkAreaBytes(width, height), Mpeg4V2SseWorkAreaBytes(width, height));
}

void* Mpeg4AltConfigure(void* pInstance, int32_t pitch, uint32_t format) {
  return Mpeg4V2OperationsOf(pInstance)->setOutput(pInstance, pitch, format);
}

uint32_t Mpeg4AltDecode(void* pInstance, const uint8_t* pData, std::size_t size, void* pOutput,
                        uint32_t flags) {
  if (pData == nullptr || size < 4 || Mpeg4V2ReadHeader(pData).length > size) {
    return 0;
  }
  return Mpeg4V2OperationsOf(pInstance)->decode(pInstance, pData, pOutput, flags);
}

void Mpeg4AltEmit(void* pInstance, const uint8_t* pRaw, void* pOutput) {
  Mpeg4V2OperationsOf(pInstance)->emit(pInstance, pRaw, pOutput, 0);
}

void Mpeg4AltRelease(void* pInstance) {
  if (pInstance != nullptr) {
    Mpeg4V2OperationsOf(pInstance)->release(pInstance);
  }
}

namespace Mpeg4AltTesting {

void ForceBuild(eMpeg4AltBuild build) {
  g_forcedBuild.store(build);
  g_bBuildForced.store(true);
}

void ClearForcedBuild() { g_bBuildForced.store(false); }

}  // namespace Mpeg4AltTesting
