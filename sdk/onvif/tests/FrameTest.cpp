// The library frame: start and stop, the client pool's limits and handles, what is exported and
// what the exports that ONVIF does not serve answer, the login's refusal of a device being
// upgraded, and the log's line shapes.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "CRealStream.h"
#include "OnvifTestKit.h"

namespace {

using OnvifTest::COnvifFixture;
using OnvifTest::LoginRecord;

std::string ProgramFolder() {
  char acPath[PATH_MAX] = {};
  ssize_t length = readlink("/proc/self/exe", acPath, sizeof acPath - 1);
  std::string strPath(acPath, length > 0 ? static_cast<std::size_t>(length) : 0);
  return strPath.substr(0, strPath.rfind('/'));
}

std::string LibraryPath() { return ProgramFolder() + "/libQWOnvifClient.so"; }

// The common API functions ONVIF does not serve, by the names the adapter binds.
const std::vector<std::string> kNotServed = {
    "OnvifClient_AlarmClear",
    "OnvifClient_AlarminStateGet",
    "OnvifClient_AlarmoutControl",
    "OnvifClient_AlarmoutStateGet",
    "OnvifClient_DataExistCheck",
    "OnvifClient_DecoderChannelDisplayControl",
    "OnvifClient_DecoderChannelGetLoopEnable",
    "OnvifClient_DecoderChannelGetOSDTime",
    "OnvifClient_DecoderChannelGetPlayStatus",
    "OnvifClient_DecoderChannelGetStatus",
    "OnvifClient_DecoderChannelLogoSwitch",
    "OnvifClient_DecoderChannelSetLoopEnable",
    "OnvifClient_DecoderChannelSetPlayStatus",
    "OnvifClient_DecoderDynamicConnect",
    "OnvifClient_DecoderDynamicDisconnect",
    "OnvifClient_DecoderGetChannelConfig",
    "OnvifClient_DecoderGetChannelInformation",
    "OnvifClient_DecoderGetChannelLoopConfig",
    "OnvifClient_DecoderGetConfig",
    "OnvifClient_DecoderGetDisplayConfig",
    "OnvifClient_DecoderGetLoopEnable",
    "OnvifClient_DecoderGetVideoStandard",
    "OnvifClient_DecoderSetChannelConfig",
    "OnvifClient_DecoderSetChannelLoopConfig",
    "OnvifClient_DecoderSetConfig",
    "OnvifClient_DecoderSetDisplayConfig",
    "OnvifClient_DecoderSetVideoStandard",
    "OnvifClient_DeleteUserForceCB",
    "OnvifClient_DeviceControl",
    "OnvifClient_DeviceIsOnline",
    "OnvifClient_DeviceProbeGetConfig",
    "OnvifClient_DeviceProbeSetAllDeviceConfig",
    "OnvifClient_DeviceProbeSetConfig",
    "OnvifClient_DeviceProbeSetDeviceConfig",
    "OnvifClient_DeviceRegisterCB",
    "OnvifClient_DeviceRegisterListenStart",
    "OnvifClient_DeviceRegisterListenStop",
    "OnvifClient_DiskGroupManage",
    "OnvifClient_FileDownloadCB",
    "OnvifClient_FileDownloadConnect",
    "OnvifClient_FileDownloadControl",
    "OnvifClient_FileDownloadDisconnect",
    "OnvifClient_FileLock",
    "OnvifClient_FileQueryConnect",
    "OnvifClient_FileQueryDisconnect",
    "OnvifClient_FileQueryNext",
    "OnvifClient_ForceIFrame",
    "OnvifClient_GetAttribute",
    "OnvifClient_GetConfig",
    "OnvifClient_GetDataSize",
    "OnvifClient_GetDeviceConfigFromHttp",
    "OnvifClient_GetFileHeader",
    "OnvifClient_GetMultiTypeDataSize",
    "OnvifClient_GetSDKVersion",
    "OnvifClient_GetSDKVersionByHandle",
    "OnvifClient_HistoryLogQueryConnect",
    "OnvifClient_HistoryLogQueryDisconnect",
    "OnvifClient_HistoryLogQueryNext",
    "OnvifClient_HistoryStreamCB",
    "OnvifClient_HistoryStreamCreate",
    "OnvifClient_HistoryStreamDestroy",
    "OnvifClient_HistoryStreamMultiTypeCreate",
    "OnvifClient_HistoryStreamMultiTypeQueryConnect",
    "OnvifClient_HistoryStreamMultiTypeQueryNext",
    "OnvifClient_HistoryStreamPosition",
    "OnvifClient_HistoryStreamQueryConnect",
    "OnvifClient_HistoryStreamQueryDisconnect",
    "OnvifClient_HistoryStreamQueryNext",
    "OnvifClient_HistoryStreamSetSpeed",
    "OnvifClient_HistoryStreamSync",
    "OnvifClient_HistoryStreamUnSync",
    "OnvifClient_ImageCapture",
    "OnvifClient_PanelControl",
    "OnvifClient_PanelGetStatus",
    "OnvifClient_PanelSetStatus",
    "OnvifClient_QueryStreamMediaLinkID",
    "OnvifClient_RecordControl",
    "OnvifClient_SetAttribute",
    "OnvifClient_SetChromaDefault",
    "OnvifClient_SetConfig",
    "OnvifClient_SetScreenSplitMode",
    "OnvifClient_SetStreamMediaLinkID",
    "OnvifClient_StreamMediaRawCB",
    "OnvifClient_StreamTransferConnect",
    "OnvifClient_StreamTransferDisconnect",
    "OnvifClient_StreamTransferSend",
    "OnvifClient_StringToLattice",
    "OnvifClient_TransmitHistoryStreamQueryConnect",
    "OnvifClient_TransmitHistoryStreamQueryDisconnect",
    "OnvifClient_TransmitHistoryStreamQueryNext",
    "OnvifClient_TransparentChannelCB",
    "OnvifClient_TransparentChannelConnect",
    "OnvifClient_TransparentChannelDisconnect",
    "OnvifClient_TransparentChannelWrite",
    "OnvifClient_UploadLogo",
    "OnvifClient_VoiceStreamCB",
    "OnvifClient_VoiceStreamConnect",
    "OnvifClient_VoiceStreamDisconnect",
    "OnvifClient_VoiceStreamSend",
};
// Those that answer 1: they would hand out a handle or the next record of a query.
const std::set<std::string> kAnswerOne = {
    "OnvifClient_FileDownloadConnect",
    "OnvifClient_FileQueryConnect",
    "OnvifClient_FileQueryNext",
    "OnvifClient_HistoryLogQueryConnect",
    "OnvifClient_HistoryLogQueryNext",
    "OnvifClient_HistoryStreamCreate",
    "OnvifClient_HistoryStreamMultiTypeCreate",
    "OnvifClient_HistoryStreamMultiTypeQueryConnect",
    "OnvifClient_HistoryStreamMultiTypeQueryNext",
    "OnvifClient_HistoryStreamQueryConnect",
    "OnvifClient_HistoryStreamQueryNext",
    "OnvifClient_StreamTransferConnect",
    "OnvifClient_TransmitHistoryStreamQueryConnect",
    "OnvifClient_TransmitHistoryStreamQueryNext",
    "OnvifClient_TransparentChannelConnect",
    "OnvifClient_VoiceStreamConnect",
};
const std::vector<std::string> kWorking = {
    "OnvifClient_Start",
    "OnvifClient_Stop",
    "OnvifClient_SetProtocolInterface",
    "OnvifClient_UserLogin",
    "OnvifClient_UserLogout",
    "OnvifClient_SubscribeEvent",
    "OnvifClient_UnSubscribeEvent",
    "OnvifClient_RealStreamConnect",
    "OnvifClient_RealStreamDisconnect",
    "OnvifClient_StreamMediaCB",
    "OnvifClient_StreamMediaControl",
    "OnvifClient_DeviceProbeStart",
    "OnvifClient_DeviceProbeStop",
    "OnvifClient_DeviceProbeResearch",
    "OnvifClient_GetConfigV2",
    "OnvifClient_SetConfigV2",
    "OnvifClient_PTZControl",
    "OnvifClient_FileUploadConnect",
    "OnvifClient_FileUploadCB",
    "OnvifClient_FileUploadControl",
    "OnvifClient_FileUploadDisconnect",
    "RegisterDetectOver",
};

// ----- start and stop

TEST(OnvifFrameTest, StartAndStopTwiceAnswerZeroAndLogTheSecond) {
  CLogCapture log;
  OnvifClient_Stop();
  struct Step {
    int32_t (*pfnCall)();
    std::size_t failures;  // "Failed" lines the call adds
  } astSteps[] = {{&OnvifClient_Start, 0}, {&OnvifClient_Start, 1}, {&OnvifClient_Stop, 0},
                  {&OnvifClient_Stop, 1},  {&OnvifClient_Start, 0}, {&OnvifClient_Stop, 0}};
  for (std::size_t i = 0; i < std::size(astSteps); ++i) {
    log.Clear();
    EXPECT_EQ(0, astSteps[i].pfnCall()) << i;
    EXPECT_EQ(astSteps[i].failures, log.Count("Failed")) << i;
  }
}

TEST(OnvifFrameTest, WorkingExportsFailBeforeStartExceptInterfaceAndProbe) {
  OnvifClient_Stop();
  UserLoginPara stPara = LoginRecord("127.0.0.1", 1);
  int32_t hUser = 77, hStream = 77;
  StreamConnectPara stConnect{0, 1, 1, {}};
  EXPECT_EQ(1, OnvifClient_UserLogin(&hUser, &stPara));
  EXPECT_EQ(77, hUser);
  EXPECT_EQ(1, OnvifClient_UserLogout(0));
  EXPECT_EQ(1, OnvifClient_SubscribeEvent(0, 6, nullptr, nullptr));
  EXPECT_EQ(1, OnvifClient_UnSubscribeEvent(0, 6));
  EXPECT_EQ(1, OnvifClient_RealStreamConnect(&hStream, 0, &stConnect));
  EXPECT_EQ(77, hStream);
  EXPECT_EQ(1, OnvifClient_StreamMediaCB(0, nullptr, nullptr));
  EXPECT_EQ(1, OnvifClient_StreamMediaControl(0, 1));
  EXPECT_EQ(1, OnvifClient_RealStreamDisconnect(0));
  EXPECT_EQ(0, OnvifClient_SetProtocolInterface(nullptr));
  EXPECT_EQ(0, RegisterDetectOver(nullptr));
  EXPECT_EQ(0, OnvifClient_DeviceProbeStop());
  // Configuration, PTZ and the upload connect answer 2; the other upload calls find no slot.
  struct {
    CfgInfoBufferV2 stHead;
    uint8_t abyRecord[64];
  } stBuffer{{123, 0xFFFFFFFF, 64, {}}, {}};
  FileUploadPara stUpload{};
  int32_t hUpload = 77;
  EXPECT_EQ(2, OnvifClient_GetConfigV2(0, &stBuffer.stHead));
  EXPECT_EQ(2, OnvifClient_SetConfigV2(0, &stBuffer.stHead));
  EXPECT_EQ(2, OnvifClient_PTZControl(0, 0, 21, 1, 5, 0, 0));
  EXPECT_EQ(2, OnvifClient_FileUploadConnect(&hUpload, 0, &stUpload));
  EXPECT_EQ(77, hUpload);
  EXPECT_EQ(1, OnvifClient_FileUploadCB(0, nullptr, nullptr));
  EXPECT_EQ(1, OnvifClient_FileUploadControl(0, 1));
  EXPECT_EQ(1, OnvifClient_FileUploadDisconnect(0));
}

// ----- what the library exports

// The defined dynamic symbols of a shared library, demangled, as nm lists them.
std::set<std::string> DefinedDynamicSymbols(const std::string& strPath) {
  std::set<std::string> symbols;
  std::string strCommand = "nm -D -C --defined-only '" + strPath + "'";
  FILE* pPipe = popen(strCommand.c_str(), "r");
  if (pPipe == nullptr) return symbols;
  char acLine[1024];
  while (std::fgets(acLine, sizeof acLine, pPipe) != nullptr) {
    std::string strLine(acLine);
    std::size_t name = strLine.find(' ', strLine.find(' ') + 1);
    if (name == std::string::npos) continue;
    std::string strName = strLine.substr(name + 1);
    while (!strName.empty() && (strName.back() == '\n' || strName.back() == ' ')) {
      strName.pop_back();
    }
    symbols.insert(strName);
  }
  pclose(pPipe);
  return symbols;
}

TEST(OnvifExportTest, SharedLibraryExportsTheApiAndTheRuntimeCallbacksOnly) {
  std::set<std::string> expected(kNotServed.begin(), kNotServed.end());
  expected.insert(kWorking.begin(), kWorking.end());
  // What gSOAP's shared runtime calls back by name.
  for (const char* pszCallback :
       {"namespaces", "soap_getelement", "soap_putelement", "soap_markelement", "soap_dupelement",
        "soap_delelement", "soap_getheader(soap*)", "soap_putheader(soap*)",
        "soap_serializeheader(soap*)", "soap_getfault(soap*)", "soap_putfault(soap*)",
        "soap_serializefault(soap*)", "soap_faultcode(soap*)", "soap_faultsubcode(soap*)",
        "soap_faultstring(soap*)", "soap_faultdetail(soap*)", "soap_fault_subcode(soap*)",
        "soap_fault_string(soap*)", "soap_fault_detail(soap*)"}) {
    expected.insert(pszCallback);
  }
  const std::set<std::string> exported = DefinedDynamicSymbols(LibraryPath());
  ASSERT_FALSE(exported.empty()) << "nm listed nothing for " << LibraryPath();
  for (const std::string& strName : expected) {
    EXPECT_EQ(1u, exported.count(strName)) << strName << " is not exported";
  }
  for (const std::string& strName : exported) {
    EXPECT_EQ(1u, expected.count(strName)) << strName << " is exported but not expected";
  }
}

// The adapter binds every function by its name; each one ONVIF does not serve answers 0 or 1,
// started or not, and leaves what its pointers point to as it was.
TEST(OnvifExportTest, EveryFunctionIsFoundByNameAndAnswersWithoutTouchingItsArguments) {
  void* pLibrary = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, pLibrary) << dlerror();
  for (const std::string& strName : kNotServed) {
    EXPECT_NE(nullptr, dlsym(pLibrary, strName.c_str())) << strName;
  }
  for (const std::string& strName : kWorking) {
    EXPECT_NE(nullptr, dlsym(pLibrary, strName.c_str())) << strName;
  }
  // Every parameter of these functions is a pointer or a value of at most 64 bits, passed in a
  // register: each is called with pointers to one 0xEE-filled block, which must stay as it is.
  using AnyEight = int32_t (*)(void*, void*, void*, void*, void*, void*, void*, void*);
  std::vector<unsigned char> block(1 << 20, 0xEE);
  auto pfnStart = reinterpret_cast<int32_t (*)()>(dlsym(pLibrary, "OnvifClient_Start"));
  auto pfnStop = reinterpret_cast<int32_t (*)()>(dlsym(pLibrary, "OnvifClient_Stop"));
  ASSERT_TRUE(pfnStart != nullptr && pfnStop != nullptr);
  for (bool bStarted : {false, true}) {
    if (bStarted) pfnStart();
    for (const std::string& strName : kNotServed) {
      auto pfnCall = reinterpret_cast<AnyEight>(dlsym(pLibrary, strName.c_str()));
      if (pfnCall == nullptr) continue;
      void* p = block.data();
      const int32_t nExpected = kAnswerOne.count(strName) != 0 ? 1 : 0;
      EXPECT_EQ(nExpected, pfnCall(p, p, p, p, p, p, p, p)) << strName << " started " << bStarted;
    }
    pfnStop();
  }
  EXPECT_EQ(std::vector<unsigned char>(block.size(), 0xEE), block);
  dlclose(pLibrary);
}

// ----- the client pool

class OnvifPoolTest : public COnvifFixture {};

TEST_F(OnvifPoolTest, The65thLoginFailsAndLeavesTheOthersLoggedIn) {
  std::set<int32_t> handles;
  for (int i = 0; i < 64; ++i) {
    int32_t hUser = Login();
    ASSERT_GE(hUser, 0) << i;
    handles.insert(hUser);
  }
  EXPECT_EQ(64u, handles.size());
  EXPECT_EQ(0, *handles.begin());
  EXPECT_EQ(63, *handles.rbegin());
  const std::size_t requests = m_pDevice->Requests().size();
  UserLoginPara stPara = DeviceLogin();
  int32_t hUser = 1234;
  EXPECT_EQ(1, OnvifClient_UserLogin(&hUser, &stPara));
  EXPECT_EQ(1234, hUser);
  EXPECT_EQ(requests, m_pDevice->Requests().size());
  for (int32_t h : handles) EXPECT_TRUE(Session(h).IsLoggedIn()) << h;
}

TEST_F(OnvifPoolTest, LogoutOfABadHandleAnswersOneAndChangesNothing) {
  const int32_t hUser = Login();
  ASSERT_EQ(0, hUser);
  for (int32_t hBad : {-1, 64, 5, INT32_MAX}) {
    EXPECT_EQ(1, OnvifClient_UserLogout(hBad)) << hBad;
    EXPECT_TRUE(Session(hUser).IsLoggedIn()) << hBad;
  }
  EXPECT_EQ(0, OnvifClient_UserLogout(hUser));
  EXPECT_FALSE(Session(hUser).IsLoggedIn());
  EXPECT_EQ(1, OnvifClient_UserLogout(hUser));
}

// What a subscriber heard: (handle, event, user data).
std::vector<std::tuple<int32_t, uint32_t, void*>> g_vecHeard;
int32_t Hear(int32_t hUser, uint32_t dwEvent, uint32_t, uint32_t, uint32_t, void* pUser) {
  g_vecHeard.emplace_back(hUser, dwEvent, pUser);
  return 0;
}

TEST_F(OnvifPoolTest, TheLinkEventsOfAUsersRtspSessionsReachItsSubscriber) {
  using Heard = std::vector<std::tuple<int32_t, uint32_t, void*>>;
  g_vecHeard.clear();
  const int32_t hUser = Login();
  int nMark = 0;
  void* pRtspUser = reinterpret_cast<void*>(static_cast<intptr_t>(hUser));
  EXPECT_EQ(1, OnvifClient_SubscribeEvent(hUser, 6, nullptr, nullptr));
  EXPECT_EQ(1, OnvifClient_SubscribeEvent(64, 6, &Hear, &nMark));
  ASSERT_EQ(0, OnvifClient_SubscribeEvent(hUser, 6, &Hear, &nMark));
  // What the RTSP session of one of the user's streams reports: lost, back, and anything else.
  for (uint32_t dwEvent : {2u, 4u, 8u}) {
    Application::CRealStream::OnRtspEvent(77, dwEvent, 0, 0, 0, pRtspUser);
  }
  EXPECT_EQ((Heard{{hUser, 2u, &nMark}, {hUser, 4u, &nMark}}), g_vecHeard);
  // Unsubscribed from link loss: only the return is heard.
  g_vecHeard.clear();
  EXPECT_EQ(0, OnvifClient_UnSubscribeEvent(hUser, 2));
  for (uint32_t dwEvent : {2u, 4u}) {
    Application::CRealStream::OnRtspEvent(77, dwEvent, 0, 0, 0, pRtspUser);
  }
  EXPECT_EQ((Heard{{hUser, 4u, &nMark}}), g_vecHeard);
  // After the logout nothing reaches the old subscriber.
  g_vecHeard.clear();
  EXPECT_EQ(0, OnvifClient_UserLogout(hUser));
  Application::CRealStream::OnRtspEvent(77, 4, 0, 0, 0, pRtspUser);
  EXPECT_TRUE(g_vecHeard.empty());
}

// ----- a device being upgraded

TEST(OnvifUploadSlotTest, HostsAreComparedWhole) {
  struct Case {
    const char* pszSlot;
    const char* pszLogin;
    bool bBusy;
  } astCases[] = {
      {"http://192.168.1.10/onvif/device_service", "192.168.1.1", false},
      {"http://192.168.1.1/onvif/device_service", "192.168.1.10", false},
      {"http://192.168.1.1/onvif/device_service", "192.168.1.1", true},
      {"http://192.168.1.1:8080/onvif/device_service", "192.168.1.1", true},
      {"http://192.168.1.1/onvif/device_service", "http://192.168.1.1:80/onvif/device_service",
       true},
      {"http://Camera.Local/onvif/device_service", "camera.local", true},
      {"http://user:pw@10.0.0.2/onvif/device_service", "10.0.0.2", true},
      {"http://10.0.0.2/onvif/device_service", "", false},
  };
  for (const Case& stCase : astCases) {
    for (int nInUse : {1, 0}) {
      CommandInfo::CUploadSlotTable table;
      ASSERT_EQ(0, table.Create());
      CommandInfo::UploadSlot stSlot;
      stSlot.nInUse = nInUse;
      stSlot.strDeviceAddress = stCase.pszSlot;
      table.AddUploadSlot(stSlot);
      EXPECT_EQ(stCase.bBusy && nInUse != 0, table.IsDeviceBusy(stCase.pszLogin))
          << stCase.pszSlot << " / " << stCase.pszLogin << " in use " << nInUse;
      table.Destroy();
    }
  }
}

TEST_F(OnvifPoolTest, ALoginToADeviceBeingUpgradedIsRefusedAndFreesItsSlot) {
  CommandInfo::UploadSlot stSlot;
  stSlot.nInUse = 1;
  stSlot.strDeviceAddress = m_pDevice->DeviceServiceUrl();
  Application::COnvifGlobalObject::Instance().UploadSlots().AddUploadSlot(stSlot);
  CLogCapture log;
  UserLoginPara stPara = DeviceLogin();
  int32_t hUser = -1;
  EXPECT_EQ(1, OnvifClient_UserLogin(&hUser, &stPara));
  // "The device is being upgraded".
  EXPECT_EQ(1u, log.Count("\xE8\xAF\xA5\xE8\xAE\xBE\xE5\xA4\x87\xE6\xAD\xA3\xE5\x9C\xA8\xE5\x8D"
                          "\x87\xE7\xBA\xA7"));
  EXPECT_TRUE(m_pDevice->Requests().empty());
  // The same device under another host name is no device being upgraded: all 64 slots are free.
  std::string strByName = m_pDevice->DeviceServiceUrl();
  strByName.replace(strByName.find("127.0.0.1"), 9, "localhost");
  for (int i = 0; i < 64; ++i) {
    UserLoginPara stByName = LoginRecord(strByName, 0);
    int32_t h = -1;
    ASSERT_EQ(0, OnvifClient_UserLogin(&h, &stByName)) << i;
  }
}

// ----- the log

TEST_F(OnvifPoolTest, LogLinesHoldPercentSignsAsTheyStandAndNoLogin) {
  CLogCapture log;
  UserLoginPara stPara = LoginRecord("http://viewer:hidden-word@127.0.0.1:1/%s%n%d/device_service",
                                     0, "admin", "pass%s-word");
  int32_t hUser = -1;
  EXPECT_EQ(1, OnvifClient_UserLogin(&hUser, &stPara));
  EXPECT_NE(0u, log.Count("http://127.0.0.1:1/%s%n%d/device_service"));
  OnvifTest::ExpectNotLogged(log, "hidden-word");
  OnvifTest::ExpectNotLogged(log, "viewer");
  OnvifTest::ExpectNotLogged(log, "pass%s-word");
}

}  // namespace
