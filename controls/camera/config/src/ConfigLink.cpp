/*
 * Forwards configuration calls to functions looked up by name in the device library at run time.
 * Each lookup is done on first use and its result is kept, and a function that is not found yields
 * an error code instead of a crash.
 */
#include "ConfigLink.h"

#include <dlfcn.h>

#include "CKestoCiuLibrary.h"

namespace CameraConfig {

namespace {

using PfnV2 = int32_t (*)(int32_t, CfgInfoBufferV2*);

// An export of the unit the control loaded (the same file, by absolute path).
void* ResolveExport(const char* pszName) {
  const std::string strPath = NCL::CKestoCiuLibrary::DefaultPath();
  // RTLD_NOLOAD returns a handle only if the library is already in the process, so its loaded
  // state is shared. The second dlopen loads it when that is not the case.
  void* hModule = dlopen(strPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (hModule == nullptr) hModule = dlopen(strPath.c_str(), RTLD_NOW);
  return hModule != nullptr ? dlsym(hModule, pszName) : nullptr;
}

// The second-envelope export.
PfnV2 ResolveV2(const char* pszName) { return reinterpret_cast<PfnV2>(ResolveExport(pszName)); }

CCiuConfigLink::FnV2 RealV2(const char* pszName) {
  // The callable carries its own resolved flag, so a failed lookup is remembered too and not
  // repeated. Only the name's pointer is captured, so it must outlive the callable, as string
  // literals do.
  return [pszName, pfn = PfnV2{nullptr}, bResolved = false](int32_t hUser, CfgInfoBufferV2* pBuffer) mutable {
    if (!bResolved) {
      pfn = ResolveV2(pszName);
      bResolved = true;
    }
    return pfn != nullptr ? pfn(hUser, pBuffer) : NCL::kCiuFunctionMissing;
  };
}

}  // namespace

int32_t CCiuConfigLink::SetChromaDefault(int32_t hUser, uint32_t dwChannel, uint32_t dwMask) {
  using Pfn = int32_t (*)(int32_t, uint32_t, uint32_t);
  static const Pfn s_pfn = reinterpret_cast<Pfn>(ResolveExport("KestoCIU_SetChromaDefault"));
  return s_pfn != nullptr ? s_pfn(hUser, dwChannel, dwMask) : NCL::kCiuFunctionMissing;
}

CCiuConfigLink& CCiuConfigLink::Real() {
  static CCiuConfigLink s_link(NCL::Ciu(), RealV2("KestoCIU_GetConfigV2"), RealV2("KestoCIU_SetConfigV2"));
  return s_link;
}

int32_t CCiuConfigLink::GetConfigV2(int32_t hUser, tagCfgInfoBufferV2* pBuffer) {
  return m_fnGetV2 ? m_fnGetV2(hUser, pBuffer ? &pBuffer->stHead : nullptr) : NCL::kCiuFunctionMissing;
}

int32_t CCiuConfigLink::SetConfigV2(int32_t hUser, tagCfgInfoBufferV2* pBuffer) {
  return m_fnSetV2 ? m_fnSetV2(hUser, pBuffer ? &pBuffer->stHead : nullptr) : NCL::kCiuFunctionMissing;
}

}  // namespace CameraConfig
