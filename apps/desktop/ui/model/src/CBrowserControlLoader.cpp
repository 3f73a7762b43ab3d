#include "CBrowserControlLoader.h"

#include <dlfcn.h>

#include <cstring>

#include "OrvaneLog.h"

namespace OrvaneUi {

namespace {

using ShowDialogFunction = int (*)(const char*, const char*, const char*, int);

void CopyField(char (&aszField)[CBrowserControlLoader::kFieldBytes], const std::string& strText) {
  const std::string strCut = CBrowserControlLoader::FieldText(strText);
  std::memset(aszField, 0, sizeof aszField);
  std::memcpy(aszField, strCut.data(), strCut.size());
}

}  // namespace

std::string CBrowserControlLoader::LibraryPath(const std::string& strProgramFolder,
                                               int32_t nDevChannelNum) {
  return nDevChannelNum > 1 ? strProgramFolder + "/hvr/libTarsel.so"
                            : strProgramFolder + "/ipc/libQuillon.so";
}

std::string CBrowserControlLoader::FieldText(const std::string& strText) {
  std::size_t nLength = strText.size() < kFieldBytes - 1 ? strText.size() : kFieldBytes - 1;
  while (nLength > 0 && nLength < strText.size() &&
         (static_cast<unsigned char>(strText[nLength]) & 0xC0) == 0x80) {
    --nLength;
  }
  return strText.substr(0, nLength);
}

CBrowserControlLoader::eResult CBrowserControlLoader::ShowDialog(const std::string& strLibraryPath,
                                                                 const std::string& strIp,
                                                                 const std::string& strUser,
                                                                 const std::string& strPassword,
                                                                 int32_t nPort) {
  if (strLibraryPath.empty() || strLibraryPath[0] != '/') return eResult::eNoLibrary;
  void* hLibrary = dlopen(strLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (hLibrary == nullptr) {
    ORVANE_LOG("the control library %s cannot be loaded: %s", strLibraryPath.c_str(), dlerror());
    return eResult::eNoLibrary;
  }
  auto pfnShowDialog = reinterpret_cast<ShowDialogFunction>(dlsym(hLibrary, "ShowDialog"));
  if (pfnShowDialog == nullptr) {
    dlclose(hLibrary);
    return eResult::eNoExport;
  }
  char aszIp[kFieldBytes];
  char aszUser[kFieldBytes];
  char aszPassword[kFieldBytes];
  CopyField(aszIp, strIp);
  CopyField(aszUser, strUser);
  CopyField(aszPassword, strPassword);
  pfnShowDialog(aszIp, aszUser, aszPassword, nPort);
  // The password leaves no copy on the stack.
  explicit_bzero(aszPassword, sizeof aszPassword);
  dlclose(hLibrary);
  return eResult::eShown;
}

}  // namespace OrvaneUi
