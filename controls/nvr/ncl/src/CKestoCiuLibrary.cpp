#include "CKestoCiuLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <set>

#include "DebugLogMessage.h"
#include "CProgramFolder.h"

namespace NCL {

namespace {

std::mutex g_lockReported;
std::set<std::string> g_setReported;

}  // namespace

std::string CKestoCiuLibrary::DefaultPath() { return KestoPlatform::CProgramFolder::Path() + "/libKestoCIU.so"; }

CKestoCiuLibrary::CKestoCiuLibrary(const std::string& strAbsolutePath) : m_strPath(strAbsolutePath) {
  if (m_strPath.empty() || m_strPath[0] != '/') {
    NVR_PLAIN_LOG << "[ERROR] the client interface unit is loaded by absolute path only, not \""
                  << m_strPath << "\"";
    return;
  }
  // The unit's threads keep thread-local data of the library; once loaded it stays mapped until
  // the process ends (dlclose only drops the reference), so nothing can reach unmapped code or data
  // after an unload.
  m_hModule = dlopen(m_strPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (m_hModule == nullptr) {
    const char* pszReason = dlerror();
    NVR_PLAIN_LOG << "[ERROR] cannot load " << m_strPath << ": " << (pszReason ? pszReason : "");
    return;
  }
#define NCL_CIU_BIND(name, parameters, arguments) \
  m_pfn##name = reinterpret_cast<decltype(m_pfn##name)>(dlsym(m_hModule, "KestoCIU_" #name));
  NCL_CIU_FUNCTIONS(NCL_CIU_BIND)
#undef NCL_CIU_BIND
}

std::vector<std::string> CKestoCiuLibrary::MissingFunctions() const {
  std::vector<std::string> vecMissing;
#define NCL_CIU_CHECK(name, parameters, arguments) \
  if (m_pfn##name == nullptr) vecMissing.emplace_back("KestoCIU_" #name);
  NCL_CIU_FUNCTIONS(NCL_CIU_CHECK)
#undef NCL_CIU_CHECK
  return vecMissing;
}

int32_t CKestoCiuLibrary::Missing(const char* pszFunction) {
  {
    std::lock_guard<std::mutex> guard(g_lockReported);
    if (!g_setReported.insert(m_strPath + "|" + pszFunction).second) return kCiuFunctionMissing;
  }
  NVR_PLAIN_LOG << "[ERROR] " << m_strPath << " has no " << pszFunction;
  return kCiuFunctionMissing;
}

}  // namespace NCL
