// The load and the save through the real client interface unit (libKestoCIU.so of the program
// folder) against a virtual device in this process. The cases run once the unit is part of the
// build (NVRCONFIG_HAVE_KESTOCIU); until then they are listed as disabled.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "ActiveDeviceContext.h"
#include "CKestoCiuLibrary.h"
#include "CVirtualDevice.h"
#include "ConfigLoad.h"
#include "ConfigSave.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "DVSADevice.h"
#include "KestoTestEnvironment.h"
#include "SystemCommonPage.h"

#if defined(NVRCONFIG_HAVE_KESTOCIU)
#define CONFIG_REAL_TEST(name) TEST_F(ConfigRealDeviceTest, name)
#else
#define CONFIG_REAL_TEST(name) TEST_F(ConfigRealDeviceTest, DISABLED_##name)
#endif

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;
constexpr const char* kPassword = "secret";

class ConfigRealDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pLibrary = std::make_unique<NCL::CKestoCiuLibrary>(NCL::CKestoCiuLibrary::DefaultPath());
    ASSERT_TRUE(m_pLibrary->IsLoaded()) << m_pLibrary->Path();
    NCL::SetCiu(m_pLibrary.get());
    CConfigStore::Instance().Reset();
    NvrCommon::ResetActiveDeviceContext();
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.eType = DeviceSim::eDeviceType::eNvr;
    stSettings.dwChannels = 4;
    stSettings.vecUsers = {{"admin", kPassword}};
    m_pDevice = std::make_unique<DeviceSim::CVirtualDevice>(stSettings);
    ASSERT_EQ(0, m_pDevice->Start());
    const int32_t nStart = NCL::Ciu().StartUp();
    ASSERT_TRUE(nStart == 0 || nStart == 13) << nStart;
    m_pBuffer = std::make_unique<CfgInfoBuffer>();
  }
  void TearDown() override {
    if (m_pLogin) m_pLogin->Logout();
    m_pLogin.reset();
    if (m_pLibrary && m_pLibrary->IsLoaded()) NCL::Ciu().CleanUp();
    if (m_pDevice) m_pDevice->Stop();
    NCL::SetCiu(nullptr);
    CConfigStore::Instance().Reset();
    NvrCommon::ResetActiveDeviceContext();
  }
  int32_t LogIn() {
    m_pLogin = std::make_unique<NCL::DVSADevice>("127.0.0.1");
    return m_pLogin->Login("admin", kPassword, m_pDevice->GetPort());
  }
  // A block as the device holds it now, read on the dialog's login.
  template <typename TBlock>
  TBlock DeviceBlock(uint32_t dwGetCommand) {
    std::memset(m_pBuffer.get(), 0, sizeof *m_pBuffer);
    m_pBuffer->m_dwMainCommand = dwGetCommand;
    m_pBuffer->m_dwAssistCommand = NvrConfig::kWholeBlock;
    TBlock stBlock{};
    EXPECT_EQ(0, NCL::Ciu().GetConfig(m_pLogin->GetHandle(), m_pBuffer.get()));
    std::memcpy(static_cast<void*>(&stBlock), m_pBuffer->m_acConfig, sizeof stBlock);
    return stBlock;
  }
  template <typename TBlock>
  void ChangeDeviceBlock(uint32_t dwGetCommand, const std::function<void(TBlock&)>& fnChange) {
    TBlock stBlock = DeviceBlock<TBlock>(dwGetCommand);
    fnChange(stBlock);
    std::memset(m_pBuffer.get(), 0, sizeof *m_pBuffer);
    m_pBuffer->m_dwMainCommand = dwGetCommand + 1;
    m_pBuffer->m_dwAssistCommand = NvrConfig::kWholeBlock;
    m_pBuffer->m_dwConfigLen = sizeof stBlock;
    std::memcpy(m_pBuffer->m_acConfig, &stBlock, sizeof stBlock);
    ASSERT_EQ(0, NCL::Ciu().SetConfig(m_pLogin->GetHandle(), m_pBuffer.get()));
  }
  int32_t LoadAll() {
    return NvrConfig::LoadAllConfig(NCL::Ciu(), NvrConfig::tagLoadContext{m_pLogin->GetHandle(), "admin"});
  }
  // The network page's controls as the device's own network block fills them.
  static NvrConfig::tagNetworkInput NetworkAsLoaded() {
    const NetCfgStruct& stNet = CConfigStore::Instance().Network().stWorking;
    NvrConfig::tagNetworkInput stInput;
    stInput.strIPAddress = stNet.NetEth.IPAddress;
    stInput.strSubnetMask = stNet.NetEth.SubnetMask;
    stInput.strGateway = stNet.NetEth.Gateway;
    stInput.strPrimaryDns = stNet.DNSCfg.PrimaryDNS;
    stInput.strSecondaryDns = stNet.DNSCfg.SecondaryDNS;
    stInput.dwSubnetMask = 0xFFFFFF00u;
    stInput.strHttpPort = std::to_string(stNet.HttpCfg.HttpPort);
    stInput.strCommandPort = std::to_string(stNet.ListenPortCfg.LocalCmdPort);
    stInput.strMediaPort = std::to_string(stNet.ListenPortCfg.LocalMediaPort);
    stInput.strMobilePort = std::to_string(stNet.MobileCfg.TideMobile.MobilePort);
    return stInput;
  }

  std::unique_ptr<NCL::CKestoCiuLibrary> m_pLibrary;
  std::unique_ptr<DeviceSim::CVirtualDevice> m_pDevice;
  std::unique_ptr<NCL::DVSADevice> m_pLogin;
  std::unique_ptr<CfgInfoBuffer> m_pBuffer;
  CRecordingSink sink;
};

int32_t DecimalPort(const std::string& strText) { return NvrConfig::DecimalOf(strText); }

CONFIG_REAL_TEST(LoadClampsAndSaveSendsOnlyTheChangedParts) {
  ASSERT_EQ(0, LogIn());
  ChangeDeviceBlock<CompressCfgStruct>(107, [](CompressCfgStruct& stCompress) {
    stCompress.CompressChannel[1].DelayRecordTime = 5;
    stCompress.CompressChannel[1].RecordPara[0].VideoBitrateH = 20000;
  });
  const CompressCfgStruct stCompressBefore = DeviceBlock<CompressCfgStruct>(107);
  const DeviceCfgStruct stSettingsBefore = DeviceBlock<DeviceCfgStruct>(125);
  const NetManagerStruct stManagerBefore = DeviceBlock<NetManagerStruct>(103);
  ASSERT_EQ(0, LoadAll());
  CConfigStore& store = CConfigStore::Instance();
  ASSERT_TRUE(store.m_bLoaded);
  EXPECT_EQ(store.m_stCompress.stWorking.CompressChannel[1].DelayRecordTime, 10);
  EXPECT_EQ(store.m_stCompress.stWorking.CompressChannel[1].RecordPara[0].VideoBitrateH, 10240);
  ASSERT_NE(NvrCommon::ActiveDeviceContext().gpUserRight, nullptr);

  // Edits: the screen-lock minutes and the centre server address (the alarm server part is one
  // the virtual device does not deliver).
  store.DeviceSettings().stWorking.GUI.AutoLockScreenTime = stSettingsBefore.GUI.AutoLockScreenTime + 3;
  NvrConfig::tagSaveInput stInput;
  // The virtual device answers on 127.0.0.1, which the network checks refuse as a device
  // address: the page holds a LAN address instead, so block 102 goes out with the address part.
  stInput.stNetwork = NetworkAsLoaded();
  stInput.stNetwork->strIPAddress = "192.168.7.20";
  stInput.stNetwork->strSubnetMask = "255.255.255.0";
  stInput.stNetwork->strGateway = "192.168.7.1";
  // It also serves commands and media on one port, which the checks refuse as two equal ports.
  stInput.stNetwork->strMediaPort = std::to_string(DecimalPort(stInput.stNetwork->strCommandPort) + 1);
  const NetCfgStruct stNetBefore = DeviceBlock<NetCfgStruct>(101);
  stInput.stServers = NvrConfig::tagServerInput{"10.20.30.40", ""};
  ASSERT_TRUE(NvrConfig::SaveAllConfig(NCL::Ciu(), m_pLogin->GetHandle(), stInput, sink))
      << (sink.vecErrors.empty() ? "" : sink.vecErrors[0]);
  EXPECT_TRUE(sink.vecErrors.empty());

  const DeviceCfgStruct stSettingsAfter = DeviceBlock<DeviceCfgStruct>(125);
  EXPECT_EQ(stSettingsAfter.GUI.AutoLockScreenTime, stSettingsBefore.GUI.AutoLockScreenTime + 3);
  EXPECT_EQ(stSettingsAfter.GUI.DateFormat, stSettingsBefore.GUI.DateFormat);
  EXPECT_TRUE(NvrConfig::SamePart(stSettingsAfter.DST, stSettingsBefore.DST));
  EXPECT_TRUE(NvrConfig::SamePart(stSettingsAfter.DvrAlias_1.Name, stSettingsBefore.DvrAlias_1.Name));
  const NetManagerStruct stManagerAfter = DeviceBlock<NetManagerStruct>(103);
  EXPECT_STREQ(stManagerAfter.NetNMS.ManageHostAddress, "10.20.30.40");
  EXPECT_EQ(stManagerAfter.NetNMS.ManageHostPort, stManagerBefore.NetNMS.ManageHostPort);
  EXPECT_TRUE(NvrConfig::SamePart(stManagerAfter.NetNMSStatus, stManagerBefore.NetNMSStatus));
  const NetCfgStruct stNetAfter = DeviceBlock<NetCfgStruct>(101);
  EXPECT_STREQ(stNetAfter.NetEth.IPAddress, "192.168.7.20");
  EXPECT_STREQ(stNetAfter.NetEth.Gateway, "192.168.7.1");
  EXPECT_EQ(stNetAfter.HttpCfg.HttpPort, stNetBefore.HttpCfg.HttpPort);
  EXPECT_STREQ(stNetAfter.DNSCfg.PrimaryDNS, stNetBefore.DNSCfg.PrimaryDNS);
  const CompressCfgStruct stCompressAfter = DeviceBlock<CompressCfgStruct>(107);
  EXPECT_EQ(stCompressAfter.CompressChannel[1].DelayRecordTime, 10);
  EXPECT_EQ(stCompressAfter.CompressChannel[1].RecordPara[0].VideoBitrateH, 10240);
  EXPECT_EQ(stCompressAfter.CompressChannel[0].DelayRecordTime, stCompressBefore.CompressChannel[0].DelayRecordTime);

  // Saved once: a second save finds nothing to send and the device stays as it is.
  EXPECT_TRUE(NvrConfig::SaveAllConfig(NCL::Ciu(), m_pLogin->GetHandle(), stInput, sink));
  EXPECT_EQ(DeviceBlock<DeviceCfgStruct>(125).GUI.AutoLockScreenTime, stSettingsBefore.GUI.AutoLockScreenTime + 3);
}

// What ImageMagick reads from a picture file: "width height", empty when it cannot.
std::string PictureSize(const std::string& strPath) {
  const std::string strCommand = "identify -format '%w %h' '" + strPath + "' 2>/dev/null";
  std::FILE* pPipe = popen(strCommand.c_str(), "r");
  if (pPipe == nullptr) return {};
  char acLine[64] = {};
  const bool bRead = std::fgets(acLine, sizeof acLine, pPipe) != nullptr;
  pclose(pPipe);
  return bRead ? acLine : "";
}

CONFIG_REAL_TEST(DeviceNameIsRenderedSavedAndItsLatticeIsAPicture) {
  ASSERT_EQ(0, LogIn());
  ASSERT_EQ(0, LoadAll());
  NvrConfig::tagFontRecord stFont = NvrConfig::DeviceNameFont();
  NvrConfig::SetFaceName(stFont, "DejaVu Sans");
  stFont.nHeight = 20;
  stFont.nWeight = 400;
  NvrConfig::StoreDeviceName("Hall 7");
  ASSERT_EQ(0, NvrConfig::RenderDeviceName(NCL::Ciu(), "Hall 7", stFont));
  const AliasName1Struct& stName = CConfigStore::Instance().DeviceSettings().stWorking.DvrAlias_1;
  ASSERT_GT(stName.Width, 0);
  ASSERT_GT(stName.Height, 0);
  const std::string strPbm = NvrConfig::LatticeAsPbm(stName.Lattice, sizeof stName.Lattice, stName.Width, stName.Height);
  ASSERT_FALSE(strPbm.empty());
  const std::string strPath = ::testing::TempDir() + "nvrconfig-name.pbm";
  std::ofstream(strPath, std::ios::binary) << strPbm;
  KESTO_NEEDS(std::system("command -v identify >/dev/null 2>&1") == 0, "ImageMagick (identify)");
  EXPECT_EQ(PictureSize(strPath), std::to_string(stName.Width) + " " + std::to_string(stName.Height));
  std::remove(strPath.c_str());

  ASSERT_TRUE(NvrConfig::SaveAllConfig(NCL::Ciu(), m_pLogin->GetHandle(), NvrConfig::tagSaveInput{}, sink));
  EXPECT_EQ(sink.vecPosts, (std::vector<std::pair<uint32_t, uintptr_t>>{{NvrConfig::kMsgDeviceNameChanged, 0}}));
  const DeviceCfgStruct stStored = DeviceBlock<DeviceCfgStruct>(125);
  EXPECT_EQ(NvrConfig::DeviceNameText(), "Hall 7");
  EXPECT_EQ(std::u16string(stStored.DvrAlias_1.Name), u"Hall 7");
  EXPECT_EQ(stStored.DvrAlias_1.Width, stName.Width);
  EXPECT_STREQ(stStored.DvrAlias_1.FontInfo.FontName, "DejaVu Sans");
}

CONFIG_REAL_TEST(TheClockIsReadAndSetOnTheDevice) {
  ASSERT_EQ(0, LogIn());
  ASSERT_EQ(0, LoadAll());
  NvrConfig::CDeviceClock clock;
  const std::time_t tNow = std::time(nullptr);
  ASSERT_TRUE(clock.Tick(NCL::Ciu(), m_pLogin->GetHandle(), tNow).has_value());
  EXPECT_FALSE(clock.ReloadPending());
  ASSERT_TRUE(clock.SyncToPc(NCL::Ciu(), m_pLogin->GetHandle(), tNow));
  EXPECT_EQ(clock.Offset(), 0);
  std::tm stLocal{};
  localtime_r(&tNow, &stLocal);
  const TimeStruct stDevice = DeviceBlock<TimeStruct>(111);
  EXPECT_EQ(stDevice.Year, stLocal.tm_year + 1900);
  EXPECT_EQ(stDevice.Month, stLocal.tm_mon + 1);
}

CONFIG_REAL_TEST(RefusedLoadKeepsTheSaveDisabled) {
  ASSERT_EQ(0, LogIn());
  ASSERT_EQ(0, m_pDevice->State().ConfigStore().RemoveBlock(117));
  EXPECT_EQ(-1, LoadAll());
  CConfigStore::Instance().DeviceSettings().stWorking.GUI.AutoLockScreenTime += 1;
  EXPECT_FALSE(NvrConfig::SaveAllConfig(NCL::Ciu(), m_pLogin->GetHandle(), NvrConfig::tagSaveInput{}, sink));
}

}  // namespace
}  // namespace NvrConfigTest

// fontconfig keeps a cache block for the process that it never frees (the unit renders names
// through it, Qt draws texts through it); that is not this code's leak.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
