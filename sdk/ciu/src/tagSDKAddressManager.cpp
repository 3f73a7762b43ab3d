#include "tagSDKAddressManager.h"

#include <dlfcn.h>

#include <cstdio>

#include "CiuLog.h"
#include "KestoCIU.h"

namespace CIU {

tagSDKAddressManager::tagSDKAddressManager(const char* pszLibraryFile, std::string strFolder)
    : m_strFolder(std::move(strFolder)) {
  std::snprintf(m_szLibraryFile, sizeof m_szLibraryFile, "%s", pszLibraryFile);
}

int tagSDKAddressManager::OpenModule(const char* pszAlreadyLoaded, const char* pszNotLoaded) {
  if (m_hModule != nullptr) {
    CiuDebugPrint("%s", pszAlreadyLoaded);
    return KESTO_CIU_STREAM_NOT_USABLE;
  }
  // Only the host program's own folder: a library of that name anywhere else on the loader's
  // search path is never loaded in its place.
  if (!m_strFolder.empty()) {
    const std::string strPath = m_strFolder + "/" + m_szLibraryFile;
    // The library's threads keep its thread-local data: it stays mapped until the process ends.
    m_hModule = dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  }
  if (m_hModule == nullptr) {
    CiuDebugPrint("%s", pszNotLoaded);
    return KESTO_CIU_NOT_SUPPORTED;
  }
  return 0;
}

void* tagSDKAddressManager::Resolve(const char* pszName) const {
  return m_hModule != nullptr ? dlsym(m_hModule, pszName) : nullptr;
}

}  // namespace CIU
