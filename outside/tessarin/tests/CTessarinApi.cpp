/*
 * Loads libTessarin.so from the running program's folder and fills a table of function pointers by
 * symbol name. Load keeps pfnStart as its mark of success, so later calls return at once.
 * TessarinApi hands out the one table of the process.
 */
#include "CTessarinApi.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace {

template <typename TFunction>
bool Bind(void* pLibrary, const char* pszName, TFunction& pfn, std::string& error) {
  pfn = reinterpret_cast<TFunction>(dlsym(pLibrary, pszName));
  if (pfn == nullptr) error += std::string("missing export ") + pszName + "; ";
  return pfn != nullptr;
}

}  // namespace

std::string CTessarinApi::ProgramFolder() {
  char acPath[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", acPath, sizeof acPath - 1);
  if (length <= 0) return ".";
  std::string path(acPath, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/'));
}

std::string CTessarinApi::LibraryPath() { return ProgramFolder() + "/libTessarin.so"; }

bool CTessarinApi::Load(std::string& error) {
  if (pfnStart != nullptr) return true;
  // Never unloaded: the library's threads must not outlive its code.
  void* pLibrary = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (pLibrary == nullptr) {
    error = dlerror();
    return false;
  }
  // Each Bind is evaluated even after a failure, so the error text lists every missing export.
  bool bOk = Bind(pLibrary, "Tessarin_Start", pfnStart, error);
  bOk &= Bind(pLibrary, "Tessarin_Stop", pfnStop, error);
  bOk &= Bind(pLibrary, "Tessarin_Create", pfnCreate, error);
  bOk &= Bind(pLibrary, "Tessarin_StreamCB", pfnStreamCB, error);
  bOk &= Bind(pLibrary, "Tessarin_EventCB", pfnEventCB, error);
  bOk &= Bind(pLibrary, "Tessarin_Control", pfnControl, error);
  bOk &= Bind(pLibrary, "Tessarin_Destroy", pfnDestroy, error);
  bOk &= Bind(pLibrary, "Tessarin_SetProtocolInterface", pfnSetProtocolInterface, error);
  bOk &= Bind(pLibrary, "RTSP_GetAttribute", pfnGetAttribute, error);
  // Clearing the mark makes the next Load try again instead of reporting a partly bound table as
  // loaded.
  if (!bOk) pfnStart = nullptr;
  return bOk;
}

CTessarinApi& TessarinApi() {
  static CTessarinApi api;
  return api;
}
