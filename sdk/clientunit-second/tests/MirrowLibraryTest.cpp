// libMirrow.so as an outside program uses it: loaded with dlopen by its absolute path (its own
// copy of the library state, apart from the objects linked into this program), against virtual
// devices of both protocols in this process.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "CVirtualDevice.h"
#include "Mirrow.h"
#include "MirrowConfig.h"

namespace {

// The names of the version script's global list.
std::set<std::string> MapNames(const std::string& path) {
  std::ifstream file(path);
  std::set<std::string> names;
  std::string word;
  bool bGlobal = false;
  while (file >> word) {
    if (word == "global:") {
      bGlobal = true;
    } else if (word == "local:") {
      bGlobal = false;
    } else if (bGlobal && word.size() > 1 && word.back() == ';') {
      names.insert(word.substr(0, word.size() - 1));
    }
  }
  return names;
}

// The defined dynamic symbols of a shared library, as nm lists them ("address type name").
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
  std::set<std::string> symbols;
  std::string command = "nm -D --defined-only '" + path + "'";
  FILE* pPipe = popen(command.c_str(), "r");
  if (pPipe == nullptr) return symbols;
  char acLine[1024];
  while (std::fgets(acLine, sizeof acLine, pPipe) != nullptr) {
    std::istringstream line(acLine);
    std::string address, type, name;
    if (line >> address >> type >> name) symbols.insert(name);
  }
  pclose(pPipe);
  return symbols;
}

TEST(MirrowExportTest, TheExportTableIsMirrowsOwn) {
  const std::set<std::string> expected = MapNames(MIRROW_EXPORT_MAP);
  EXPECT_EQ(122u, expected.size());
  // KestoClientUnit's 121 less the two V3 functions, plus the three probe functions (plain
  // names: ELF has no decoration).
  for (const char* pszAbsent : {"KestoClient_GetConfigV3", "KestoClient_SetConfigV3"})
    EXPECT_EQ(0u, expected.count(pszAbsent)) << pszAbsent;
  for (const char* pszOwn : {"KestoClient_DeviceProbeExStart", "KestoClient_DeviceProbe2ndIPStart",
                             "KestoClient_DeviceProbeSetDeviceConfig2ndIP",
                             "KestoClient_DeviceProbeSetConfig", "KestoClient_DeviceProbeGetConfig",
                             "KestoClient_UserLogin", "KestoClient_GetSDKVersion"})
    EXPECT_EQ(1u, expected.count(pszOwn)) << pszOwn;

  const std::set<std::string> exported = DefinedDynamicSymbols(MIRROW_LIBRARY);
  ASSERT_FALSE(exported.empty()) << "nm listed nothing for " << MIRROW_LIBRARY;
  for (const std::string& name : expected)
    EXPECT_EQ(1u, exported.count(name)) << name << " is not exported";
  for (const std::string& name : exported)
    EXPECT_EQ(1u, expected.count(name)) << name << " is exported but not part of the API";
}

// The library loaded for one test, started, with short connect and reply time-outs so that a
// probe or a login that waits for nothing ends soon.
class CMirrowLibraryTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kTimeoutMs = 3000;

  void SetUp() override {
    m_pLibrary = dlopen(MIRROW_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, m_pLibrary) << dlerror();
    ASSERT_EQ(0, Get<decltype(&KestoClient_Start)>("KestoClient_Start")());
    auto pfnSet = Get<decltype(&KestoClient_SetAttribute)>("KestoClient_SetAttribute");
    ASSERT_EQ(0, pfnSet(KESTO_ATTRIBUTE_CONNECT_TIMEOUT, kTimeoutMs));
    ASSERT_EQ(0, pfnSet(KESTO_ATTRIBUTE_REPLY_TIMEOUT, kTimeoutMs));
  }
  void TearDown() override {
    if (m_pLibrary == nullptr) return;
    Get<decltype(&KestoClient_Stop)>("KestoClient_Stop")();
    dlclose(m_pLibrary);
  }

  template <typename TFunction>
  TFunction Get(const char* pszName) {
    auto pfn = reinterpret_cast<TFunction>(dlsym(m_pLibrary, pszName));
    EXPECT_NE(nullptr, pfn) << pszName;
    return pfn;
  }

  DeviceSim::CVirtualDevice& Device(DeviceSim::eDeviceProtocol eProtocol) {
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.eProtocol = eProtocol;
    m_vecDevices.push_back(std::make_unique<DeviceSim::CVirtualDevice>(stSettings));
    EXPECT_EQ(0, m_vecDevices.back()->Start());
    return *m_vecDevices.back();
  }

  // A login block of 340 bytes, so that byte 336 (KestoClientUnit's selector) can be set too.
  struct tagLoginBytes {
    MirrowUserLoginPara stBlock{};
    uint8_t abyBeyond[4] = {};
  };
  static tagLoginBytes LoginBlock(uint16_t wPort, uint32_t dwAt324, uint32_t dwAt336) {
    tagLoginBytes stBytes;
    std::snprintf(stBytes.stBlock.ServerIP, sizeof stBytes.stBlock.ServerIP, "127.0.0.1");
    stBytes.stBlock.CommandPort = wPort;
    std::strcpy(stBytes.stBlock.UName, "admin");
    std::strcpy(stBytes.stBlock.UPass, "admin");
    stBytes.stBlock.ProtocolType = dwAt324;
    std::memcpy(reinterpret_cast<uint8_t*>(&stBytes) + 336, &dwAt336, 4);
    return stBytes;
  }

  void* m_pLibrary = nullptr;
  std::vector<std::unique_ptr<DeviceSim::CVirtualDevice>> m_vecDevices;
};

TEST_F(CMirrowLibraryTest, TheLoginBlockCarriesTheProtocolAtByte324) {
  auto pfnLogin = Get<int32_t (*)(int32_t*, const MirrowUserLoginPara*)>("KestoClient_UserLogin");
  auto pfnLogout = Get<decltype(&KestoClient_UserLogout)>("KestoClient_UserLogout");
  ASSERT_TRUE(pfnLogin && pfnLogout);
  DeviceSim::CVirtualDevice& cNewborn = Device(DeviceSim::eDeviceProtocol::eNewborn);
  DeviceSim::CVirtualDevice& cClassic = Device(DeviceSim::eDeviceProtocol::eClassic);
  struct tagCase {
    const char* pszName;
    DeviceSim::CVirtualDevice* pDevice;
    uint32_t dwAt324, dwAt336;
    int32_t nResult;
    bool bClassicHandle;
  };
  const tagCase kCases[] = {
      {"2 at 324: the private protocol", &cNewborn, 2, 0, 0, false},
      {"1 at 324: the classic protocol", &cClassic, 1, 0, 0, true},
      // Without a probe the private login cannot reach a classic device.
      {"2 at 324 to a classic device, not probed", &cClassic, 2, 0, 1, false},
      // 0 at 324 is probed, whatever byte 336 says: the classic device is found.
      {"0 at 324, 2 at 336: probed", &cClassic, 0, 2, 0, true},
      {"0 at 324 to a private device: probed", &cNewborn, 0, 1, 0, false},
  };
  for (const tagCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszName);
    tagLoginBytes stBytes = LoginBlock(stCase.pDevice->GetPort(), stCase.dwAt324, stCase.dwAt336);
    int32_t hUser = -1;
    const int32_t nResult = pfnLogin(&hUser, &stBytes.stBlock);
    if (stCase.nResult != 0) {
      EXPECT_NE(0, nResult);
      EXPECT_EQ(-1, hUser);
      continue;
    }
    ASSERT_EQ(0, nResult);
    EXPECT_EQ(stCase.bClassicHandle, hUser >= KESTO_CLIENT_CLASSIC_HANDLE_BASE) << hUser;
    EXPECT_EQ(0, pfnLogout(hUser));
  }
}

TEST_F(CMirrowLibraryTest, TheSdkVersionComesFromTheTwoPhaseProbe) {
  auto pfnVersion = Get<decltype(&KestoClient_GetSDKVersion)>("KestoClient_GetSDKVersion");
  ASSERT_NE(nullptr, pfnVersion);
  DeviceSim::CVirtualDevice& cNewborn = Device(DeviceSim::eDeviceProtocol::eNewborn);
  DeviceSim::CVirtualDevice& cClassic = Device(DeviceSim::eDeviceProtocol::eClassic);
  int32_t nVersion = 0;
  EXPECT_EQ(0, pfnVersion("127.0.0.1", cNewborn.GetPort(), 0, &nVersion));
  EXPECT_EQ(2, nVersion);
  nVersion = 0;
  EXPECT_EQ(0, pfnVersion("127.0.0.1", cClassic.GetPort(), 0, &nVersion));
  EXPECT_EQ(1, nVersion);
  // Nothing listens once the device has stopped: both phases fail, with 1.
  const uint16_t wGone = cNewborn.GetPort();
  cNewborn.Stop();
  nVersion = 7;
  EXPECT_EQ(1, pfnVersion("127.0.0.1", wGone, 0, &nVersion));
  EXPECT_EQ(0, nVersion);
}

// Mirrow's own parts through the library against the virtual device, whose store takes Mirrow's
// id table: what a set writes, a get returns, every word at its place; an id Mirrow does not have
// is refused before anything is sent.
TEST_F(CMirrowLibraryTest, ASetThenAGetReturnsTheRecord) {
  auto pfnLogin = Get<int32_t (*)(int32_t*, const MirrowUserLoginPara*)>("KestoClient_UserLogin");
  auto pfnLogout = Get<decltype(&KestoClient_UserLogout)>("KestoClient_UserLogout");
  auto pfnSetConfig = Get<decltype(&KestoClient_SetConfig)>("KestoClient_SetConfig");
  auto pfnGetConfig = Get<decltype(&KestoClient_GetConfig)>("KestoClient_GetConfig");
  ASSERT_TRUE(pfnLogin && pfnLogout && pfnSetConfig && pfnGetConfig);
  DeviceSim::CVirtualDevice& cDevice = Device(DeviceSim::eDeviceProtocol::eNewborn);
  tagLoginBytes stLogin = LoginBlock(cDevice.GetPort(), 2, 0);
  int32_t hUser = -1;
  ASSERT_EQ(0, pfnLogin(&hUser, &stLogin.stBlock));

  P2PCfgStruct stP2P{1, 1, {7, 6, 5, 4, 3, 2, 1, 0}};
  PTZAbsCoordCfgStruct stAbsolute{1, -900, 300, 12, 5760, 3240, 4300, 129000, -15};
  struct {
    uint32_t dwGetCommand;
    uint32_t dwAssistCommand;
    const void* pRecord;
    uint32_t dwSize;
  } const kItems[] = {{101, 0x100000, &stP2P, sizeof stP2P},
                      {113, 0x4, &stAbsolute, sizeof stAbsolute}};
  auto pBuffer = std::make_unique<CfgInfoBuffer>();
  for (const auto& item : kItems) {
    SCOPED_TRACE(item.dwGetCommand);
    *pBuffer = {};
    pBuffer->m_dwMainCommand = item.dwGetCommand + 1;
    pBuffer->m_dwAssistCommand = item.dwAssistCommand;
    std::memcpy(pBuffer->m_acConfig, item.pRecord, item.dwSize);
    pBuffer->m_dwConfigLen = item.dwSize;
    EXPECT_EQ(0, pfnSetConfig(hUser, pBuffer.get()));
    *pBuffer = {};
    pBuffer->m_dwMainCommand = item.dwGetCommand;
    pBuffer->m_dwAssistCommand = item.dwAssistCommand;
    pBuffer->m_dwConfigLen = item.dwSize;
    EXPECT_EQ(0, pfnGetConfig(hUser, pBuffer.get()));
    EXPECT_EQ(0, std::memcmp(pBuffer->m_acConfig, item.pRecord, item.dwSize));
  }
  *pBuffer = {};
  pBuffer->m_dwMainCommand = 402;
  pBuffer->m_dwAssistCommand = 0xFFFFFFFF;
  pBuffer->m_dwConfigLen = 332;
  EXPECT_NE(0, pfnGetConfig(hUser, pBuffer.get()));
  EXPECT_EQ(0, pfnLogout(hUser));
}

}  // namespace
