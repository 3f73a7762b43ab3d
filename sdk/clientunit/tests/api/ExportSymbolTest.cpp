// The shared library exports exactly the KestoClient_ functions, under their plain names.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "KestoClient.h"

namespace {

// The set is checked in both directions below, so a function added to the API needs its name here
// and a removed one must leave it. Names are compared as plain text, which means a function that
// loses its C linkage shows up twice: its plain name is missing and its mangled name is extra.
const std::set<std::string> kRequiredExports = {
    "KestoClient_AlarmClear",
    "KestoClient_AlarminStateGet",
    "KestoClient_AlarmoutControl",
    "KestoClient_AlarmoutStateGet",
    "KestoClient_DataExistCheck",
    "KestoClient_DecoderChannelDisplayControl",
    "KestoClient_DecoderChannelGetLoopEnable",
    "KestoClient_DecoderChannelGetOSDTime",
    "KestoClient_DecoderChannelGetPlayStatus",
    "KestoClient_DecoderChannelGetStatus",
    "KestoClient_DecoderChannelLogoSwitch",
    "KestoClient_DecoderChannelSetLoopEnable",
    "KestoClient_DecoderChannelSetPlayStatus",
    "KestoClient_DecoderDynamicConnect",
    "KestoClient_DecoderDynamicDisconnect",
    "KestoClient_DecoderGetChannelConfig",
    "KestoClient_DecoderGetChannelInformation",
    "KestoClient_DecoderGetChannelLoopConfig",
    "KestoClient_DecoderGetConfig",
    "KestoClient_DecoderGetDisplayConfig",
    "KestoClient_DecoderGetLoopEnable",
    "KestoClient_DecoderGetVideoStandard",
    "KestoClient_DecoderSetChannelConfig",
    "KestoClient_DecoderSetChannelLoopConfig",
    "KestoClient_DecoderSetConfig",
    "KestoClient_DecoderSetDisplayConfig",
    "KestoClient_DecoderSetVideoStandard",
    "KestoClient_DeleteUserForceCB",
    "KestoClient_DeviceControl",
    "KestoClient_DeviceIsOnline",
    "KestoClient_DeviceProbeGetConfig",
    "KestoClient_DeviceProbeResearch",
    "KestoClient_DeviceProbeSetAllDeviceConfig",
    "KestoClient_DeviceProbeSetConfig",
    "KestoClient_DeviceProbeSetDeviceConfig",
    "KestoClient_DeviceProbeStart",
    "KestoClient_DeviceProbeStop",
    "KestoClient_DeviceRegisterCB",
    "KestoClient_DeviceRegisterListenStart",
    "KestoClient_DeviceRegisterListenStop",
    "KestoClient_DiskGroupManage",
    "KestoClient_FileDownloadCB",
    "KestoClient_FileDownloadConnect",
    "KestoClient_FileDownloadControl",
    "KestoClient_FileDownloadDisconnect",
    "KestoClient_FileLock",
    "KestoClient_FileQueryConnect",
    "KestoClient_FileQueryDisconnect",
    "KestoClient_FileQueryNext",
    "KestoClient_FileUploadCB",
    "KestoClient_FileUploadConnect",
    "KestoClient_FileUploadControl",
    "KestoClient_FileUploadDisconnect",
    "KestoClient_ForceIFrame",
    "KestoClient_GetAttribute",
    "KestoClient_GetConfig",
    "KestoClient_GetConfigV2",
    "KestoClient_GetConfigV3",
    "KestoClient_GetDataSize",
    "KestoClient_GetDeviceConfigFromHttp",
    "KestoClient_GetFileHeader",
    "KestoClient_GetMultiTypeDataSize",
    "KestoClient_GetSDKVersion",
    "KestoClient_GetSDKVersionByHandle",
    "KestoClient_HistoryLogQueryConnect",
    "KestoClient_HistoryLogQueryDisconnect",
    "KestoClient_HistoryLogQueryNext",
    "KestoClient_HistoryStreamCB",
    "KestoClient_HistoryStreamCreate",
    "KestoClient_HistoryStreamDestroy",
    "KestoClient_HistoryStreamMultiTypeCreate",
    "KestoClient_HistoryStreamMultiTypeQueryConnect",
    "KestoClient_HistoryStreamMultiTypeQueryNext",
    "KestoClient_HistoryStreamPosition",
    "KestoClient_HistoryStreamQueryConnect",
    "KestoClient_HistoryStreamQueryDisconnect",
    "KestoClient_HistoryStreamQueryNext",
    "KestoClient_HistoryStreamSetSpeed",
    "KestoClient_HistoryStreamSync",
    "KestoClient_HistoryStreamUnSync",
    "KestoClient_ImageCapture",
    "KestoClient_PTZControl",
    "KestoClient_PanelControl",
    "KestoClient_PanelGetStatus",
    "KestoClient_PanelSetStatus",
    "KestoClient_QueryStreamMediaLinkID",
    "KestoClient_RealStreamConnect",
    "KestoClient_RealStreamDisconnect",
    "KestoClient_RecordControl",
    "KestoClient_SetAttribute",
    "KestoClient_SetChromaDefault",
    "KestoClient_SetConfig",
    "KestoClient_SetConfigV2",
    "KestoClient_SetConfigV3",
    "KestoClient_SetScreenSplitMode",
    "KestoClient_SetStreamMediaLinkID",
    "KestoClient_Start",
    "KestoClient_Stop",
    "KestoClient_StreamMediaCB",
    "KestoClient_StreamMediaControl",
    "KestoClient_StreamMediaRawCB",
    "KestoClient_StreamTransferConnect",
    "KestoClient_StreamTransferDisconnect",
    "KestoClient_StreamTransferSend",
    "KestoClient_StringToLattice",
    "KestoClient_SubscribeEvent",
    "KestoClient_TransmitHistoryStreamQueryConnect",
    "KestoClient_TransmitHistoryStreamQueryDisconnect",
    "KestoClient_TransmitHistoryStreamQueryNext",
    "KestoClient_TransparentChannelCB",
    "KestoClient_TransparentChannelConnect",
    "KestoClient_TransparentChannelDisconnect",
    "KestoClient_TransparentChannelWrite",
    "KestoClient_UnSubscribeEvent",
    "KestoClient_UploadLogo",
    "KestoClient_UserLogin",
    "KestoClient_UserLogout",
    "KestoClient_VoiceStreamCB",
    "KestoClient_VoiceStreamConnect",
    "KestoClient_VoiceStreamDisconnect",
    "KestoClient_VoiceStreamSend",
};

// The defined dynamic symbols of a shared library, as nm lists them ("address type name").
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
  // Stays empty when nm cannot be run or prints nothing, so the caller has to treat an empty
  // result as a failure.
  std::set<std::string> symbols;
  // -D reads the dynamic symbol table, the one the loader uses, and --defined-only drops imported
  // symbols such as libc functions, which would otherwise count as exports. The single quotes keep
  // a path with spaces together as one argument for the shell.
  std::string command = "nm -D --defined-only '" + path + "'";
  // popen succeeds as soon as the shell starts; a missing nm therefore gives no lines rather than
  // a null pipe.
  FILE* pPipe = popen(command.c_str(), "r");
  if (pPipe == nullptr) return symbols;
  char acLine[1024];
  while (std::fgets(acLine, sizeof acLine, pPipe) != nullptr) {
    std::istringstream line(acLine);
    std::string address, type, name;
    // A line such as "0000000000012a40 T KestoClient_Start" splits at the spaces and yields
    // KestoClient_Start. Lines with fewer than three fields are skipped. The type letter is read
    // but not tested, so exported data counts as well as functions.
    if (line >> address >> type >> name) symbols.insert(name);
  }
  // Waits for the nm process to end. Its exit status is not looked at; a failed run is noticed
  // only through the empty set.
  pclose(pPipe);
  return symbols;
}

TEST(ExportSymbolTest, SharedLibraryExportsExactlyTheRequiredFunctions) {
  std::set<std::string> exported = DefinedDynamicSymbols(KESTO_CLIENT_UNIT_LIBRARY);
  // Stops here, because with an empty set the next loop would report every required name and hide
  // the real cause.
  ASSERT_FALSE(exported.empty()) << "nm listed nothing for " << KESTO_CLIENT_UNIT_LIBRARY;
  for (const std::string& name : kRequiredExports)
    EXPECT_EQ(1u, exported.count(name)) << name << " is not exported";
  // The reverse direction catches internal helpers or C++ symbols that became visible. EXPECT
  // rather than ASSERT lets one run list all the differences.
  for (const std::string& name : exported)
    EXPECT_EQ(1u, kRequiredExports.count(name)) << name << " is exported but not part of the API";
}

TEST(ExportSymbolTest, EveryExportResolvesAndTheLibraryRunsOnItsOwn) {
  // RTLD_NOW binds the library's undefined functions during the load, so an unresolved one fails
  // here instead of at its first call. RTLD_LOCAL keeps its symbols from serving libraries loaded
  // later.
  void* pLibrary = dlopen(KESTO_CLIENT_UNIT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  // Must end the test on failure: with glibc a null handle means RTLD_DEFAULT, and dlsym would
  // then search the program's global scope instead of this library.
  ASSERT_NE(nullptr, pLibrary) << dlerror();
  for (const std::string& name : kRequiredExports)
    EXPECT_NE(nullptr, dlsym(pLibrary, name.c_str())) << name;

  // The library's own copy of the state, apart from the one linked into this test program.
  auto pfnStart =
      reinterpret_cast<decltype(&KestoClient_Start)>(dlsym(pLibrary, "KestoClient_Start"));
  // decltype takes the signature from the header, so the cast follows any change of the
  // declaration without calling the function linked into the program.
  auto pfnStop = reinterpret_cast<decltype(&KestoClient_Stop)>(dlsym(pLibrary, "KestoClient_Stop"));
  auto pfnByHandle = reinterpret_cast<decltype(&KestoClient_GetSDKVersionByHandle)>(
      dlsym(pLibrary, "KestoClient_GetSDKVersionByHandle"));
  auto pfnGetAttribute = reinterpret_cast<decltype(&KestoClient_GetAttribute)>(
      dlsym(pLibrary, "KestoClient_GetAttribute"));
  // The calls below go through these pointers, and a null one would crash the whole test program.
  ASSERT_TRUE(pfnStart && pfnStop && pfnByHandle && pfnGetAttribute);
  int32_t nVersion = 0;
  // 512 is the first handle past the range 0 to 511 and gets version 1, even though this copy has
  // not been started.
  EXPECT_EQ(0, pfnByHandle(512, &nVersion));
  EXPECT_EQ(1, nVersion);
  uint32_t dwValue = 0;
  // Nothing has set the attribute in this copy, so the value read is its initial one.
  EXPECT_EQ(0, pfnGetAttribute(KESTO_ATTRIBUTE_PROBE_TIMEOUT, &dwValue));
  EXPECT_EQ(3000u, dwValue);
  // The answer 2 shows that this copy was never started, whatever earlier tests did with the
  // linked one. Then a start succeeds, a second start is refused with 13, and the last stop leaves
  // the copy stopped before it is unloaded.
  EXPECT_EQ(2, pfnStop());
  EXPECT_EQ(0, pfnStart());
  EXPECT_EQ(13, pfnStart());
  EXPECT_EQ(0, pfnStop());
  // The function pointers must not be used after this.
  dlclose(pLibrary);
}

}  // namespace
