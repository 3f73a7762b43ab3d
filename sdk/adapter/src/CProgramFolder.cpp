#include "CProgramFolder.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <mutex>

namespace Adapter_System {

namespace {

std::mutex g_overrideLock;
std::string g_strOverride;

std::string FolderOf(const std::string& strPath) {
  std::size_t slash = strPath.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : strPath.substr(0, slash);
}

}  // namespace

std::string CProgramFolder::Path() {
  {
    std::lock_guard<std::mutex> guard(g_overrideLock);
    if (!g_strOverride.empty()) return g_strOverride;
  }
  char acPath[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", acPath, sizeof acPath - 1);
  if (length > 0) return FolderOf(std::string(acPath, static_cast<std::size_t>(length)));
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&CProgramFolder::Path), &info) != 0 &&
      info.dli_fname != nullptr && info.dli_fname[0] == '/') {
    return FolderOf(info.dli_fname);
  }
  return {};
}

void CProgramFolder::OverrideForTests(const std::string& strFolder) {
  std::lock_guard<std::mutex> guard(g_overrideLock);
  g_strOverride = strFolder;
}

}  // namespace Adapter_System
