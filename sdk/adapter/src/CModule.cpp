#include "CModule.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "AdapterLog.h"
#include "CProgramFolder.h"

namespace Adapter_System {

int CModule::Open(const char* pszLibraryName) {
  // A name is one file name stem: it may not lead the loader out of the program folder.
  if (pszLibraryName == nullptr || pszLibraryName[0] == '\0' ||
      std::strchr(pszLibraryName, '/') != nullptr || std::strstr(pszLibraryName, "..") != nullptr) {
    ADAPTER_LOG_FAILED();
    return 1;
  }
  std::string strFolder = CProgramFolder::Path();
  if (strFolder.empty()) {
    ADAPTER_LOG_FAILED();
    return 1;
  }
  std::string strPath = strFolder + "/lib" + pszLibraryName + ".so";
  errno = 0;
  // A device library starts threads that keep its thread-local data: once loaded it stays mapped
  // until the process ends (dlclose only drops the reference).
  void* hModule = dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (hModule == nullptr) {
    int nError = errno;
    const char* pszReason = dlerror();
    ADAPTER_LOG_SYSERR(nError);
    ADAPTER_LOG_WORD_AS(__func__, pszReason != nullptr ? pszReason : strPath.c_str());
    return 1;
  }
  m_hModule = hModule;
  return 0;
}

int CModule::Lookup(const char* pszFunctionName, void*& pAddress) {
  if (m_hModule == nullptr || pszFunctionName == nullptr) {
    ADAPTER_LOG_FAILED_AS("Export");
    return 1;
  }
  dlerror();
  void* pFound = dlsym(m_hModule, pszFunctionName);
  if (pFound == nullptr) {
    ADAPTER_LOG_WORD_AS("Export", pszFunctionName);
    return 1;
  }
  pAddress = pFound;
  return 0;
}

}  // namespace Adapter_System
