#include "PlayerDrawing.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdint>

#include "DebugLogMessage.h"

namespace NCL {

namespace {
std::atomic<void (*)()> g_pfnReplacement{nullptr};
}  // namespace

void ReleasePlayerDrawing() {
  if (auto pfnReplacement = g_pfnReplacement.load()) {
    pfnReplacement();
    return;
  }
  // Looked up once; RTLD_NOLOAD: only the library the process already runs, never a second copy.
  static void* const pfnRelease = [] {
    void* hPlayer = dlopen("libKesto_MP4Play.so", RTLD_NOW | RTLD_NOLOAD);
    void* pfn = hPlayer != nullptr ? dlsym(hPlayer, "MP4Play_RealeseDDraw") : nullptr;
    if (pfn == nullptr) NVR_DEBUG_LOG << "the player library is not loaded: its drawing resources stay";
    return pfn;
  }();
  if (pfnRelease != nullptr) reinterpret_cast<int32_t (*)()>(pfnRelease)();
}

void SetPlayerDrawingRelease(void (*pfnRelease)()) { g_pfnReplacement.store(pfnRelease); }

}  // namespace NCL
