// libBrevan.so exports exactly the adapter's API under its plain names, and nothing else.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "CFakeFolder.h"

namespace {

// Compares the symbols that the built libBrevan.so really exports with this fixed list of names,
// so both a lost export and a stray one fail the test. The names come from running nm on the
// library and reading its output through a pipe into a set. The test then walks the two sets in
// turn, looking each name up in the other. A function added to or removed from the adapter's API
// must therefore be added to or removed from this list as well.
const std::set<std::string> kRequiredExports = {
    "Brevan_AlarmClear",
    "Brevan_AlarminStateGet",
    "Brevan_AlarmoutControl",
    "Brevan_AlarmoutStateGet",
    "Brevan_DataExistCheck",
    "Brevan_DecoderChannelDisplayControl",
    "Brevan_DecoderChannelGetLoopEnable",
    "Brevan_DecoderChannelGetOSDTime",
    "Brevan_DecoderChannelGetPlayStatus",
    "Brevan_DecoderChannelGetStatus",
    "Brevan_DecoderChannelLogoSwitch",
    "Brevan_DecoderChannelSetLoopEnable",
    "Brevan_DecoderChannelSetPlayStatus",
    "Brevan_DecoderDynamicConnect",
    "Brevan_DecoderDynamicDisconnect",
    "Brevan_DecoderGetChannelConfig",
    "Brevan_DecoderGetChannelInformation",
    "Brevan_DecoderGetChannelLoopConfig",
    "Brevan_DecoderGetConfig",
    "Brevan_DecoderGetDisplayConfig",
    "Brevan_DecoderGetLoopEnable",
    "Brevan_DecoderGetVideoStandard",
    "Brevan_DecoderSetChannelConfig",
    "Brevan_DecoderSetChannelLoopConfig",
    "Brevan_DecoderSetConfig",
    "Brevan_DecoderSetDisplayConfig",
    "Brevan_DecoderSetVideoStandard",
    "Brevan_DeleteUserForceCB",
    "Brevan_DeviceControl",
    "Brevan_DeviceIsOnline",
    "Brevan_DeviceProbeExStart",
    "Brevan_DeviceProbeExStart2",
    "Brevan_DeviceProbeGetConfig",
    "Brevan_DeviceProbeResearch",
    "Brevan_DeviceProbeSetAllDeviceConfig",
    "Brevan_DeviceProbeSetConfig",
    "Brevan_DeviceProbeSetDeviceConfig",
    "Brevan_DeviceProbeStart",
    "Brevan_DeviceProbeStop",
    "Brevan_DeviceRegisterCB",
    "Brevan_DeviceRegisterListenStart",
    "Brevan_DeviceRegisterListenStop",
    "Brevan_DiskGroupManage",
    "Brevan_FileDownloadCB",
    "Brevan_FileDownloadConnect",
    "Brevan_FileDownloadControl",
    "Brevan_FileDownloadDisconnect",
    "Brevan_FileLock",
    "Brevan_FileQueryConnect",
    "Brevan_FileQueryDisconnect",
    "Brevan_FileQueryNext",
    "Brevan_FileUploadCB",
    "Brevan_FileUploadConnect",
    "Brevan_FileUploadControl",
    "Brevan_FileUploadDisconnect",
    "Brevan_ForceIFrame",
    "Brevan_GetAttribute",
    "Brevan_GetConfig",
    "Brevan_GetConfigV2",
    "Brevan_GetDataSize",
    "Brevan_GetDeviceConfigFromHttp",
    "Brevan_GetFileHeader",
    "Brevan_GetMultiTypeDataSize",
    "Brevan_GetSDKVersion",
    "Brevan_GetSDKVersionByHandle",
    "Brevan_HistoryLogQueryConnect",
    "Brevan_HistoryLogQueryDisconnect",
    "Brevan_HistoryLogQueryNext",
    "Brevan_HistoryStreamCB",
    "Brevan_HistoryStreamCreate",
    "Brevan_HistoryStreamDestroy",
    "Brevan_HistoryStreamMultiTypeCreate",
    "Brevan_HistoryStreamMultiTypeQueryConnect",
    "Brevan_HistoryStreamMultiTypeQueryNext",
    "Brevan_HistoryStreamPosition",
    "Brevan_HistoryStreamQueryConnect",
    "Brevan_HistoryStreamQueryDisconnect",
    "Brevan_HistoryStreamQueryNext",
    "Brevan_HistoryStreamSetSpeed",
    "Brevan_HistoryStreamSync",
    "Brevan_HistoryStreamUnSync",
    "Brevan_ImageCapture",
    "Brevan_PTZControl",
    "Brevan_PanelControl",
    "Brevan_PanelGetStatus",
    "Brevan_PanelSetStatus",
    "Brevan_QueryStreamMediaLinkID",
    "Brevan_RealStreamConnect",
    "Brevan_RealStreamDisconnect",
    "Brevan_RecordControl",
    "Brevan_RegisterDetectOver",
    "Brevan_SetAttribute",
    "Brevan_SetChromaDefault",
    "Brevan_SetConfig",
    "Brevan_SetConfigV2",
    "Brevan_SetScreenSplitMode",
    "Brevan_SetStreamMediaLinkID",
    "Brevan_Start",
    "Brevan_Stop",
    "Brevan_StreamMediaCB",
    "Brevan_StreamMediaControl",
    "Brevan_StreamMediaRawCB",
    "Brevan_StreamTransferConnect",
    "Brevan_StreamTransferDisconnect",
    "Brevan_StreamTransferSend",
    "Brevan_StringToLattice",
    "Brevan_SubscribeEvent",
    "Brevan_TransmitHistoryStreamQueryConnect",
    "Brevan_TransmitHistoryStreamQueryDisconnect",
    "Brevan_TransmitHistoryStreamQueryNext",
    "Brevan_TransparentChannelCB",
    "Brevan_TransparentChannelConnect",
    "Brevan_TransparentChannelDisconnect",
    "Brevan_TransparentChannelWrite",
    "Brevan_UnSubscribeEvent",
    "Brevan_UploadLogo",
    "Brevan_UserLogin",
    "Brevan_UserLogout",
    "Brevan_VoiceStreamCB",
    "Brevan_VoiceStreamConnect",
    "Brevan_VoiceStreamDisconnect",
    "Brevan_VoiceStreamSend",
};

// The defined dynamic symbols of a shared library, as nm lists them ("address type name").
std::set<std::string> DefinedDynamicSymbols(const std::string& strPath) {
  std::set<std::string> symbols;
  // The single quotes keep a path with spaces together as one argument for the shell that popen
  // starts. The -D option reads the dynamic symbol table, which is what other programs link
  // against, and --defined-only drops the symbols the library merely imports.
  std::string strCommand = "nm -D --defined-only '" + strPath + "'";
  FILE* pPipe = popen(strCommand.c_str(), "r");
  // An empty set stands for failure here. popen can also succeed while nm itself is missing or
  // can't read the library; nothing then arrives on the pipe, and the result is the same empty
  // set.
  if (pPipe == nullptr) return symbols;
  char acLine[1024];
  while (std::fgets(acLine, sizeof acLine, pPipe) != nullptr) {
    std::istringstream line(acLine);
    std::string strAddress, strType, strName;
    // A line such as "0000000000001a20 T Brevan_Start" splits at the blanks into address, type and
    // name, and just the name is kept. A line with fewer than three fields is skipped. The type
    // isn't examined, so exported data and weak symbols count as exports too.
    if (line >> strAddress >> strType >> strName) symbols.insert(strName);
  }
  pclose(pPipe);
  return symbols;
}

TEST(BrevanExportSymbolTest, SharedLibraryExportsExactlyTheApi) {
  const std::string strLibrary = CFakeFolder::ProgramFolder() + "/libBrevan.so";
  std::set<std::string> exported = DefinedDynamicSymbols(strLibrary);
  // Stops the test before the loops: with an empty set the first loop would report each required
  // name as missing, and hide that nm gave no output.
  ASSERT_FALSE(exported.empty()) << "nm listed nothing for " << strLibrary;
  // EXPECT rather than ASSERT lets the loop go on, so one run reports all missing names.
  for (const std::string& strName : kRequiredExports) {
    EXPECT_EQ(1u, exported.count(strName)) << strName << " is not exported";
  }
  // The opposite direction catches helpers or C++ symbols that became visible by accident; a C++
  // function without C linkage would appear here under its mangled name.
  for (const std::string& strName : exported) {
    EXPECT_EQ(1u, kRequiredExports.count(strName)) << strName << " is exported but not in the API";
  }
}

}  // namespace
