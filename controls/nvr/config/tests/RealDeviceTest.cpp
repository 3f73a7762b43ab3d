// The load and the save through the real client interface unit (libKestoCIU.so of the program
// folder) against a virtual device in this process. The cases run once the unit is part of the
// build (NVRCONFIG_HAVE_KESTOCIU); until then they are listed as disabled.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QLabel>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ActiveDeviceContext.h"
#include "AlarmPages.h"
#include "CChannelBindDialog.h"
#include "CConfigFrame.h"
#include "CDiskListPage.h"
#include "CInfoPages.h"
#include "CNetworkPageWidget.h"
#include "CKestoCiuLibrary.h"
#include "CMaskAreaDialog.h"
#include "CMotionDialogs.h"
#include "CRecordService.h"
#include "CTransferStore.h"
#include "CVideoSurface.h"
#include "CVirtualDevice.h"
#include "CameraImagePage.h"
#include "ConfigLoad.h"
#include "ConfigSave.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "ConfigText.h"
#include "ConfigTransfer.h"
#include "CustomFunctions.h"
#include "DVSADevice.h"
#include "DiskBlock.h"
#include "DiskGroupPage.h"
#include "DiskListPage.h"
#include "DiskOperation.h"
#include "KestoQtTestApplication.h"
#include "KestoTestEnvironment.h"
#include "InfoPages.h"
#include "LogPage.h"
#include "PageSupport.h"
#include "PtzPage.h"
#include "RecordStream.h"
#include "ScheduleGrid.h"
#include "ServerPage.h"
#include "SystemCommonPage.h"
#include "UserPage.h"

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
 public:
  int32_t Handle() const { return m_pLogin->GetHandle(); }
  NCL::ICiu* Library() const { return m_pLibrary.get(); }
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
 protected:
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
  const std::string strPath = ::testing::TempDir() + "nvrconfig-name-" + std::to_string(getpid()) + ".pbm";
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

// The status refresh against a device that stops serving the status block and serves it again:
// every tick asks, the values are stale while it fails, and current again when it answers.
CONFIG_REAL_TEST(StatusRefreshGoesOnWhileTheDeviceFailsAndRecovers) {
  ASSERT_EQ(0, LogIn());
  ASSERT_EQ(0, LoadAll());
  std::string strStatus;
  ASSERT_EQ(0, m_pDevice->State().ConfigStore().GetBlock(129, strStatus));
  NvrConfig::CStatusRefresh refresh;
  ASSERT_TRUE(refresh.Tick(NCL::Ciu(), Handle(), true));
  EXPECT_FALSE(refresh.Stale());
  ASSERT_EQ(0, m_pDevice->State().ConfigStore().RemoveBlock(129));
  for (int n = 0; n < 3; ++n) {
    EXPECT_FALSE(refresh.Tick(NCL::Ciu(), Handle(), true));
    EXPECT_TRUE(refresh.Stale());
  }
  ASSERT_EQ(0, m_pDevice->State().ConfigStore().SetBlock(129, strStatus));
  EXPECT_TRUE(refresh.Tick(NCL::Ciu(), Handle(), true));
  EXPECT_FALSE(refresh.Stale());
}

CONFIG_REAL_TEST(PageEditsReachTheDeviceAndNothingElseChanges) {
  ASSERT_EQ(0, LogIn());
  ASSERT_EQ(0, LoadAll());
  // The load's own corrections go out first, so the blocks below compare against what the device
  // holds after a plain save.
  ASSERT_TRUE(NvrConfig::SaveAllConfig(NCL::Ciu(), m_pLogin->GetHandle(), {}, sink));
  const CompressCfgStruct stCompressBefore = DeviceBlock<CompressCfgStruct>(107);
  const AlarmCfgStruct stAlarmBefore = DeviceBlock<AlarmCfgStruct>(117);
  const DeviceCustomStruct stCustomBefore = DeviceBlock<DeviceCustomStruct>(133);
  CConfigStore& store = CConfigStore::Instance();

  NvrConfig::CRecordStreamModel manual(NvrConfig::eRecordPage::eManual, store);
  manual.SelectQuality(1, 3);
  manual.SelectBitrateType(1, 1);
  manual.SelectLimit(1, 4);
  NvrConfig::CAlarmInModel inputs(store);
  ASSERT_GT(inputs.InputCount(), 1);
  const bool bSound = (store.m_stAlarm.stWorking.AlarmIn[1].HandleException.HandleType & NvrConfig::kLinkSound) != 0;
  inputs.SetLink(1, NvrConfig::kLinkSound, !bSound);
  NvrConfig::CCustomFunctionModel functions(store);
  const bool bNtp = store.m_stCustom.stWorking.NTP.WorkMode != 0;
  functions.Click(660, !bNtp);
  ASSERT_TRUE(NvrConfig::SaveAllConfig(NCL::Ciu(), m_pLogin->GetHandle(), {}, sink))
      << (sink.vecErrors.empty() ? "" : sink.vecErrors[0]);

  const CompressCfgStruct stCompress = DeviceBlock<CompressCfgStruct>(107);
  EXPECT_EQ(stCompress.CompressChannel[1].RecordPara[1].VideoBitrateH, 5120);
  EXPECT_EQ(stCompress.CompressChannel[1].RecordPara[1].PicQuality, 3);
  EXPECT_EQ(stCompress.CompressChannel[1].RecordPara[1].BitrateType, 1);
  EXPECT_TRUE(NvrConfig::SamePart(stCompress.CompressChannel[1].RecordPara[0], stCompressBefore.CompressChannel[1].RecordPara[0]));
  EXPECT_TRUE(NvrConfig::SamePart(stCompress.CompressChannel[0], stCompressBefore.CompressChannel[0]));
  const AlarmCfgStruct stAlarm = DeviceBlock<AlarmCfgStruct>(117);
  EXPECT_EQ((stAlarm.AlarmIn[1].HandleException.HandleType & NvrConfig::kLinkSound) != 0, !bSound);
  EXPECT_TRUE(NvrConfig::SamePart(stAlarm.AlarmIn[0], stAlarmBefore.AlarmIn[0]));
  EXPECT_TRUE(NvrConfig::SamePart(stAlarm.AlarmOut, stAlarmBefore.AlarmOut));
  const DeviceCustomStruct stCustom = DeviceBlock<DeviceCustomStruct>(133);
  EXPECT_EQ(stCustom.NTP.WorkMode != 0, !bNtp);
  EXPECT_EQ(stCustom.Record.WorkMode, stCustomBefore.Record.WorkMode);
  EXPECT_EQ(stCustom.Alarm.WorkMode, stCustomBefore.Alarm.WorkMode);
  EXPECT_TRUE(NvrConfig::SamePart(stCustom.VdResMode, stCustomBefore.VdResMode));
}

// The record pages show the resolution that each channel of the virtual recorder records with:
// the device stores, for every record type, the code of a resolution that the pages' table names
// and that the channel's capability offers, and the user-defined list chooses that resolution.
CONFIG_REAL_TEST(TheRecordPagesShowTheResolutionTheDeviceRecordsWith) {
  ASSERT_EQ(0, LogIn());
  ASSERT_EQ(0, LoadAll());
  CConfigStore& store = CConfigStore::Instance();
  int32_t nCompared = 0;
  for (const NvrConfig::eRecordPage ePage :
       {NvrConfig::eRecordPage::eBase, NvrConfig::eRecordPage::eManual, NvrConfig::eRecordPage::eEvent}) {
    const NvrConfig::CRecordStreamModel model(ePage, store);
    ASSERT_GT(model.ChannelCount(), 0);
    for (int32_t nChannel = 0; nChannel < model.ChannelCount(); ++nChannel) {
      const std::string strWhere = "record type " + std::to_string(model.RecordIndex()) + ", channel " +
                                   std::to_string(nChannel);
      const CompressChannelStruct& stChannel = store.m_stCompress.stWorking.CompressChannel[nChannel];
      const int32_t nStored = stChannel.RecordPara[model.RecordIndex()].Resolution;
      const NvrConfig::tagResolutionRow* pRow = NvrConfig::ResolutionRowOfStored(nStored);
      ASSERT_NE(nullptr, pRow) << strWhere << " stores the resolution " << nStored;
      EXPECT_NE(0u, stChannel.CompressCapability.ResolutionCap[0] & pRow->dwCapability) << strWhere << ": " << pRow->pszText;
      const NvrConfig::tagRecordView stView = model.View(nChannel);
      if (stView.bUnbound) continue;
      ASSERT_TRUE(stView.bResolutionCombo) << strWhere << " records with user-defined values";
      ASSERT_GE(stView.nResolution, 0) << strWhere;
      ASSERT_LT(stView.nResolution, static_cast<int32_t>(stView.vecResolutions.size())) << strWhere;
      EXPECT_EQ(stView.vecResolutions[static_cast<std::size_t>(stView.nResolution)].strKey, pRow->pszText) << strWhere;
      ++nCompared;
    }
  }
  EXPECT_GT(nCompared, 0) << "no channel showed its record";
}

CONFIG_REAL_TEST(RecordScheduleCopyGoesOutAtOnce) {
  ASSERT_EQ(0, LogIn());
  ASSERT_EQ(0, LoadAll());
  CConfigStore& store = CConfigStore::Instance();
  const RecordScheduleStruct stBefore = DeviceBlock<RecordScheduleStruct>(109);
  NvrConfig::CScheduleGrid grid(NvrConfig::eGridDivision::eWholePixels, {0, 0, 480, 70});
  grid.SetSchedule(&store.m_stSchedule.stWorking.RecordTime[0]);
  grid.SetTool(2);
  grid.Press(165, 15);
  ASSERT_EQ(store.m_stSchedule.stWorking.RecordTime[0].Schedule[1][96], 2);
  EXPECT_EQ(NvrConfig::CopyRecordSchedule(NCL::Ciu(), m_pLogin->GetHandle(), store, 0, 2), nullptr);
  const RecordScheduleStruct stAfter = DeviceBlock<RecordScheduleStruct>(109);
  for (int32_t s = 96; s < 102; ++s) EXPECT_EQ(stAfter.RecordTime[2].Schedule[1][s], 2) << s;
  EXPECT_TRUE(NvrConfig::SamePart(stAfter.RecordTime[1].Schedule, stBefore.RecordTime[1].Schedule));
  EXPECT_TRUE(NvrConfig::SamePart(stAfter.RecordTime[3].Schedule, stBefore.RecordTime[3].Schedule));

  // A set the unit refuses (the login has ended): the message, and copy A as it was.
  const int32_t hUser = m_pLogin->GetHandle();
  m_pLogin->Logout();
  m_pLogin.reset();
  const RecordScheduleStruct stWorking = store.m_stSchedule.stWorking;
  EXPECT_STREQ(NvrConfig::CopyRecordSchedule(NCL::Ciu(), hUser, store, 0, -1), "IDS_ERROR");
  EXPECT_TRUE(NvrConfig::SamePart(store.m_stSchedule.stWorking, stWorking));
}

CONFIG_REAL_TEST(ImageTitleAndPtzCopyReachTheDevice) {
  ASSERT_EQ(0, LogIn());
  const PicCfgStruct stPictureBefore = DeviceBlock<PicCfgStruct>(105);
  ASSERT_EQ(0, LoadAll());
  LatticeFont stFont = CConfigStore::Instance().m_astChannelFonts[1];
  stFont.m_nHeight = 16;
  ASSERT_EQ(NvrConfig::CCameraImageModel::RenameWithFont(NCL::Ciu(), 1, "Gate", stFont), nullptr);
  EXPECT_GT(CConfigStore::Instance().Picture().stWorking.ChName_1[1].Width, 0);
  ASSERT_TRUE(NvrConfig::SaveAllConfig(NCL::Ciu(), m_pLogin->GetHandle(), NvrConfig::tagSaveInput{}, sink))
      << (sink.vecErrors.empty() ? "" : sink.vecErrors[0]);
  ASSERT_EQ(sink.vecPosts.size(), 1u);
  EXPECT_EQ(sink.vecPosts[0], (std::pair<uint32_t, uintptr_t>{NvrConfig::kMsgChannelRenamed, 1}));
  const PicCfgStruct stPictureAfter = DeviceBlock<PicCfgStruct>(105);
  EXPECT_EQ(stPictureAfter.ChName_1[1].Name[0], u'G');
  EXPECT_EQ(stPictureAfter.ChName_1[1].Name[4], u'\0');
  EXPECT_TRUE(NvrConfig::SamePart(stPictureAfter.ChName_1[0].Name, stPictureBefore.ChName_1[0].Name));
  EXPECT_TRUE(NvrConfig::SamePart(stPictureAfter.Motion[1], stPictureBefore.Motion[1]));
  EXPECT_TRUE(NvrConfig::SamePart(stPictureAfter.OSDCfg[2], stPictureBefore.OSDCfg[2]));

  // The PTZ copy goes out at once: every channel of the device holds channel 0's record.
  DecoderCfgStruct& stDecoder = CConfigStore::Instance().m_stDecoder.stWorking;
  stDecoder.Decoder[0].Serial.nDecoderAddress = 9;
  ASSERT_EQ(NvrConfig::CPtzPageModel::CopyToChannels(NCL::Ciu(), m_pLogin->GetHandle(), 0, 0), nullptr);
  const DecoderCfgStruct stDecoderAfter = DeviceBlock<DecoderCfgStruct>(115);
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(stDecoderAfter.Decoder[k].Serial.nDecoderAddress, 9) << k;
}

CONFIG_REAL_TEST(AccountsAddedEditedAndRemovedLogInOrNot) {
  ASSERT_EQ(0, LogIn());
  ASSERT_EQ(0, LoadAll());
  NvrConfig::CUserPageModel model(NCL::Ciu(), m_pLogin->GetHandle());
  NvrConfig::tagUserInput stInput;
  stInput.strName = "night";
  stInput.strPassword = stInput.strConfirm = "5555";
  stInput.bEnabled = true;
  UserStruct stRecord{};
  ASSERT_EQ(NvrConfig::CheckUserInput(stInput, true, stRecord).pszKey, nullptr);
  int32_t nSlot = -1;
  ASSERT_EQ(model.Add(stRecord, nSlot), nullptr);
  ASSERT_GE(nSlot, 0);
  auto logIn = [this](const char* pszUser, const char* pszPassword) {
    NCL::DVSADevice device("127.0.0.1");
    const int32_t nResult = device.Login(pszUser, pszPassword, m_pDevice->GetPort());
    if (nResult == 0) device.Logout();
    return nResult;
  };
  EXPECT_EQ(0, logIn("night", "5555"));

  UserRightStruct stRights = CConfigStore::Instance().Users().stWorking.User[nSlot].UserRight;
  stRights.RemoteRight[1] = 1;
  ASSERT_EQ(model.SetRights(nSlot, stRights), nullptr);
  stInput.strPassword = stInput.strConfirm = "777777";
  ASSERT_EQ(NvrConfig::CheckUserInput(stInput, false, stRecord).pszKey, nullptr);
  ASSERT_EQ(model.Edit(nSlot, stRecord), nullptr);
  EXPECT_NE(0, logIn("night", "5555"));
  EXPECT_EQ(0, logIn("night", "777777"));
  // What the device holds now: the rights and the new password of the account.
  const UserCfgStruct stUsers = DeviceBlock<UserCfgStruct>(121);
  bool bFound = false;
  for (const UserStruct& stUser : stUsers.User)
    if (std::strcmp(stUser.UserName, "night") == 0) {
      bFound = true;
      EXPECT_EQ(stUser.UserRight.RemoteRight[1], 1);
    }
  EXPECT_TRUE(bFound);

  ASSERT_EQ(model.Remove(nSlot, "admin"), nullptr);
  EXPECT_NE(0, logIn("night", "777777"));
  EXPECT_EQ(0, logIn("admin", kPassword));
}

// Runs the UI thread's events until the condition holds (false after the bound).
bool ProcessUntil(const std::function<bool()>& fnDone, std::chrono::seconds bound = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!fnDone()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

CONFIG_REAL_TEST(ChannelBindingPreviewsASecondDeviceAndTheSaveConnectsIt) {
  KestoTest::QtApplication();
  DeviceSim::tagDeviceSettings stSource;
  stSource.eType = DeviceSim::eDeviceType::eNvr;
  stSource.dwChannels = 2;
  stSource.vecUsers = {{"admin", "source1"}};
  DeviceSim::CVirtualDevice source(stSource);
  ASSERT_EQ(0, source.Start());
  ASSERT_EQ(0, LogIn());
  ASSERT_EQ(0, LoadAll());
  SourceDevInfoStruct& stSlot = CConfigStore::Instance().m_stSourceDevices.stWorking.SourceDevInfo[0];
  stSlot.Valid = stSlot.Enable = stSlot.UserLoginInfo.Valid = 1;
  std::strcpy(stSlot.UserLoginInfo.ServerIP, "127.0.0.1");
  stSlot.UserLoginInfo.CommandPort = source.GetPort();
  std::strcpy(stSlot.UserLoginInfo.UName, "admin");
  std::strcpy(stSlot.UserLoginInfo.UPass, "wrong");
  stSlot.VideoInNumber = 2;
  CConfigStore::Instance().m_stSourceDevices.stWorking.Valid = 1;
  // The source-device dialog stands in: it puts the right password into the slot.
  const auto fnSourceDialog = NvrConfig::SourceDeviceDialog();
  NvrConfig::SourceDeviceDialog() = [&](QWidget*, int32_t nSlot) {
    std::strcpy(CConfigStore::Instance().m_stSourceDevices.stWorking.SourceDevInfo[nSlot].UserLoginInfo.UPass, "source1");
    return true;
  };
  {
    NvrConfig::CChannelBindDialog dialog(NCL::Ciu());
    dialog.show();
    dialog.TreeDoubleClicked(dialog.m_pTree->topLevelItem(0)->child(1));
    const QString strRefused = NvrConfig::LanguageText("IDS_STATE_CONT_PASS_ERR", QStringLiteral("IDS_STATE_CONT_PASS_ERR"));
    EXPECT_TRUE(ProcessUntil([&] { return dialog.m_pState->text() == strRefused; })) << dialog.m_pState->text().toStdString();
    dialog.m_pTree->setCurrentItem(dialog.m_pTree->topLevelItem(0));
    dialog.ModifySource();
    // The source's frames reach the preview.
    EXPECT_TRUE(ProcessUntil([&] { return dialog.m_pPreview->shownFrameCount() > 0; }))
        << dialog.m_pState->text().toStdString();
    EXPECT_TRUE(dialog.m_pState->text().isEmpty());
    if (const char* pszFolder = std::getenv("NVRCONFIG_SCREENSHOT_DIR"))
      dialog.grab().save(QString::fromUtf8(pszFolder) + QStringLiteral("/channel-bind-live.png"));

    // Closing while an attempt waits for a source that does not answer returns soon.
    std::strcpy(CConfigStore::Instance().m_stSourceDevices.stWorking.SourceDevInfo[0].UserLoginInfo.ServerIP, "10.255.255.1");
    dialog.ModifySource();
    dialog.TreeDoubleClicked(dialog.m_pTree->topLevelItem(0)->child(0));
    // It returns (a hang guard for a loaded machine; the address may also fail at once here).
    const auto start = std::chrono::steady_clock::now();
    dialog.accept();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  }
  NvrConfig::SourceDeviceDialog() = fnSourceDialog;
  // Back to the answering source, bound to decoder channel 0 by the dialog; the save sends the
  // source block and connects the decoder channel, which the device then reports.
  std::strcpy(CConfigStore::Instance().m_stSourceDevices.stWorking.SourceDevInfo[0].UserLoginInfo.ServerIP, "127.0.0.1");
  NvrConfig::CChannelBindModel::StoreBinding(0, NvrConfig::SourceKey(0, 1));
  ASSERT_TRUE(NvrConfig::SaveAllConfig(NCL::Ciu(), m_pLogin->GetHandle(), NvrConfig::tagSaveInput{}, sink))
      << (sink.vecErrors.empty() ? "" : sink.vecErrors[0]);
  const SourceDevInfoCfgStruct stSources = DeviceBlock<SourceDevInfoCfgStruct>(139);
  EXPECT_EQ(stSources.SourceDevInfo[0].Enable, 1);
  EXPECT_EQ(stSources.SourceDevInfo[0].UserLoginInfo.CommandPort, source.GetPort());
  DecoderChannelInfo stInfo{};
  ASSERT_EQ(0, NCL::Ciu().DecoderGetChannelInformation(m_pLogin->GetHandle(), 0, &stInfo));
  EXPECT_EQ(stInfo.m_dwGetStreamMode, 1u);
  EXPECT_STREQ(stInfo.m_stPrivateServer.m_stUserLogin.ServerIP, "127.0.0.1");
  EXPECT_EQ(stInfo.m_stPrivateServer.m_stRealStream.m_dwChannel, 1u);
  source.Stop();
}

CONFIG_REAL_TEST(MaskAndMotionAreasAreDrawnOverTheLivePicture) {
  KestoTest::QtApplication();
  ASSERT_EQ(0, LogIn());
  ASSERT_EQ(0, LoadAll());
  MosaicStruct stMosaic{};
  stMosaic.MosaicInfo[0] = {1, 1, 132, 96, 264, 240};
  {
    NvrConfig::CMaskAreaDialog dialog(m_pLogin->GetChannel(0), stMosaic);
    dialog.show();
    ASSERT_TRUE(dialog.Window()->IsStarted());
    EXPECT_TRUE(ProcessUntil([&] { return dialog.Window()->DrawnPictures() > 3 && dialog.Window()->shownFrameCount() > 3; }));
    if (const char* pszFolder = std::getenv("NVRCONFIG_SCREENSHOT_DIR"))
      dialog.grab().save(QString::fromUtf8(pszFolder) + QStringLiteral("/mask-areas-live.png"));
  }
  MotionStruct stMotion{};
  stMotion.XScope = 22;
  stMotion.YScope = 18;
  std::memset(stMotion.MotionScope + 32 * 4, 1, 8);
  NvrConfig::CMotionAreaDialog dialog(m_pLogin->GetChannel(1), stMotion);
  dialog.show();
  ASSERT_TRUE(dialog.Window()->IsStarted());
  EXPECT_TRUE(ProcessUntil([&] { return dialog.Window()->DrawnPictures() > 3 && dialog.Window()->shownFrameCount() > 3; }));
  if (const char* pszFolder = std::getenv("NVRCONFIG_SCREENSHOT_DIR"))
    dialog.grab().save(QString::fromUtf8(pszFolder) + QStringLiteral("/motion-grid-live.png"));
}

// The log page's query and export against the device's own log: every record of the range, the
// user's "<b>&" shown as text of its cell by Python's HTML parser.
CONFIG_REAL_TEST(LogPageFetchesAndExportsTheDevicesLog) {
  DeviceSim::CRecordService* pRecords = DeviceSim::CRecordService::Of(*m_pDevice);
  ASSERT_NE(pRecords, nullptr);
  const uint64_t qwNowMs = static_cast<uint64_t>(std::time(nullptr)) * 1000;
  std::vector<DeviceSim::CRecordService::tagLogEntry> vecLog;
  for (uint32_t n = 0; n < 21; ++n) vecLog.push_back({4, 304, n, "op", "10.0.0.2", qwNowMs - 60000 + n * 1000});
  vecLog.push_back({1, 6, 0, "<b>&", "", qwNowMs - 1000});
  pRecords->SetLog(vecLog);
  ASSERT_EQ(0, LogIn());
  const std::time_t now = std::time(nullptr) + 86400;
  std::tm stNow{};
  localtime_r(&now, &stNow);
  const LogQueryPara stAll = NvrConfig::BuildLogCondition(0, {1970, 1, 2, 0, 0, 0},
                                                          {stNow.tm_year + 1900, stNow.tm_mon + 1, stNow.tm_mday, 23, 59, 59});
  NvrConfig::CLogQuery query;
  ASSERT_EQ(query.Query(NCL::Ciu(), m_pLogin->GetHandle(), stAll), 22u);
  EXPECT_EQ(query.CounterText(), "1/2");
  EXPECT_EQ(query.Records()[21].m_dwMajorType, 1u);
  // One class only.
  const LogQueryPara stSystem = NvrConfig::BuildLogCondition(1, {1970, 1, 2, 0, 0, 0},
                                                             {stNow.tm_year + 1900, stNow.tm_mon + 1, stNow.tm_mday, 23, 59, 59});
  NvrConfig::CLogQuery system;
  EXPECT_EQ(system.Query(NCL::Ciu(), m_pLogin->GetHandle(), stSystem), 1u);

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("nvrlogreal-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / "log.htm";
  auto fnText = [](const char* pszKey) { return std::string(std::strcmp(pszKey, "IDS_INFO_LOG_QUERYTYPE_006") == 0 ? "reboot" : ""); };
  ASSERT_TRUE(NvrConfig::WriteLogHtml(path.string(), "127.0.0.1", query.Records(), fnText));
  const bool bPython = std::system("python3 -c 'import html.parser' >/dev/null 2>&1") == 0;
  KESTO_NEEDS(bPython, "python3 with html.parser");
  std::ofstream(folder / "cells.py") << "import html.parser, sys\n"
                                        "class P(html.parser.HTMLParser):\n"
                                        "    cells=[]; inside=False\n"
                                        "    def handle_starttag(self, t, a):\n"
                                        "        self.inside = t == 'td'\n"
                                        "        if self.inside: self.cells.append('')\n"
                                        "    def handle_endtag(self, t): self.inside = False\n"
                                        "    def handle_data(self, d):\n"
                                        "        if self.inside: self.cells[-1] += d\n"
                                        "p=P(); p.feed(open(sys.argv[1], encoding='utf-8').read())\n"
                                        "print(len(p.cells)); print(p.cells[-1])\n";
  const std::string strCommand = "python3 " + (folder / "cells.py").string() + " " + path.string() + " > " +
                                 (folder / "out.txt").string();
  ASSERT_EQ(std::system(strCommand.c_str()), 0);
  std::ifstream out(folder / "out.txt");
  std::string strCount, strLast;
  std::getline(out, strCount);
  std::getline(out, strLast);
  EXPECT_EQ(strCount, "66");
  EXPECT_EQ(strLast, "<b>& - reboot");
  std::filesystem::remove_all(folder);
}

// The server page's edits reach the device through the save; the others stay as they were.
CONFIG_REAL_TEST(ServerPageEditsAreSavedOnTheDevice) {
  ASSERT_EQ(0, LogIn());
  const NetManagerStruct stBefore = DeviceBlock<NetManagerStruct>(103);
  ASSERT_EQ(0, LoadAll());
  NvrConfig::SetServerText(NvrConfig::eServerText::eCentre, "cms.example.com");
  NvrConfig::SetCentrePort(70000);
  NvrConfig::SetRegPosition(2);
  NvrConfig::tagSaveInput stInput;
  ASSERT_TRUE(NvrConfig::SaveAllConfig(NCL::Ciu(), m_pLogin->GetHandle(), stInput, sink))
      << (sink.vecErrors.empty() ? "" : sink.vecErrors[0]);
  const NetManagerStruct stAfter = DeviceBlock<NetManagerStruct>(103);
  EXPECT_STREQ(stAfter.NetNMS.ManageHostAddress, "cms.example.com");
  EXPECT_EQ(stAfter.NetNMS.ManageHostPort, 65535);
  EXPECT_EQ(stAfter.NetNMS.AutoRegIntervals, 15);
  EXPECT_STREQ(stAfter.NetNTP.NtpHostAddress, stBefore.NetNTP.NtpHostAddress);
  EXPECT_TRUE(NvrConfig::SamePart(stAfter.NetEML_1, stBefore.NetEML_1));
}

// A disk operation through the real unit: sent, its result event matched on the library's
// event thread, and the disk block read again.
CONFIG_REAL_TEST(DiskOperationEndsWithTheDevicesEvent) {
  ASSERT_EQ(0, LogIn());
  ASSERT_EQ(0, LoadAll());
  NvrConfig::CDiskOperationRun run(NCL::Ciu(), m_pLogin->GetHandle(), NvrConfig::eDiskOperation::eFormatPartition, 0, 0,
                                   77);
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(run.WaitForOutcome(std::chrono::seconds(60)));
  EXPECT_TRUE(run.Succeeded());
  EXPECT_STREQ(run.MessageKey(), "IDS_DISK_GROUP_PARTITION_RESULT_SUCCEED_TIP");
  EXPECT_EQ(0, NvrConfig::LoadDiskInfo(NCL::Ciu(), m_pLogin->GetHandle()));

  // A partition created, formatted and deleted: each with its event, then the block read again.
  ASSERT_TRUE(NvrCommon::ActiveDeviceContext().bExtendedDiskLayout);
  const NvrConfig::tagDiskInfo stBefore = NvrConfig::CDiskBlock::Disk(0);
  ASSERT_TRUE(stBefore.bValid);
  const int32_t nBefore = stBefore.nPartitionCount;
  auto runAndReload = [&](NvrConfig::eDiskOperation eOperation, uint32_t dwParam2) {
    NvrConfig::CDiskOperationRun step(NCL::Ciu(), m_pLogin->GetHandle(), eOperation, 0, dwParam2, stBefore.dwMark);
    EXPECT_TRUE(step.Start());
    EXPECT_TRUE(step.WaitForOutcome(std::chrono::seconds(60)));
    EXPECT_TRUE(step.Succeeded());
    EXPECT_EQ(0, NvrConfig::LoadDiskInfo(NCL::Ciu(), m_pLogin->GetHandle()));
  };
  runAndReload(NvrConfig::eDiskOperation::eCreatePartition, 20000);
  const NvrConfig::tagDiskInfo stCreated = NvrConfig::CDiskBlock::Disk(0);
  ASSERT_EQ(stCreated.nPartitionCount, nBefore + 1);
  const NvrConfig::tagPartitionInfo& stNew = stCreated.vecPartitions[static_cast<std::size_t>(nBefore)];
  EXPECT_EQ(stNew.qwEnd - stNew.qwStart + 1, 20000u * 2048u);
  EXPECT_FALSE(stNew.strDevNode.empty());
  runAndReload(NvrConfig::eDiskOperation::eFormatPartition, static_cast<uint32_t>(nBefore));
  EXPECT_EQ(NvrConfig::CDiskBlock::Disk(0).vecPartitions[static_cast<std::size_t>(nBefore)].qwSpare,
            NvrConfig::CDiskBlock::Disk(0).vecPartitions[static_cast<std::size_t>(nBefore)].qwCapacity);
  runAndReload(NvrConfig::eDiskOperation::eDeletePartition, static_cast<uint32_t>(nBefore));
  EXPECT_EQ(NvrConfig::CDiskBlock::Disk(0).nPartitionCount, nBefore);

  // The device refuses, answers late, or never answers.
  struct tagCase {
    uint32_t dwResult, dwDelayMs;
    bool bSent;
    NvrConfig::CDiskOperationRun::eState eState;
  };
  for (const tagCase& stCase : {tagCase{3, 0, true, NvrConfig::CDiskOperationRun::eState::eFailed},
                                tagCase{0, 300, true, NvrConfig::CDiskOperationRun::eState::eSucceeded},
                                tagCase{0, 0, false, NvrConfig::CDiskOperationRun::eState::eWaiting}}) {
    m_pDevice->State().UpdateRemoteState([&](DeviceSim::CDeviceState::tagRemoteState& st) {
      st.stDiskEvent = {stCase.dwResult, stCase.dwDelayMs, stCase.bSent};
    });
    NvrConfig::CDiskOperationRun other(NCL::Ciu(), m_pLogin->GetHandle(), NvrConfig::eDiskOperation::eDeletePartition, 0,
                                       1, 5);
    other.SetTimeout(std::chrono::seconds(30));
    ASSERT_TRUE(other.Start());
    if (stCase.bSent) {
      ASSERT_TRUE(other.WaitForOutcome(std::chrono::seconds(60)));
    } else {
      EXPECT_FALSE(other.WaitForOutcome(std::chrono::milliseconds(500)));
      // The wait ends at its time-out.
      other.Check(std::chrono::steady_clock::now() + std::chrono::seconds(31), true);
    }
    EXPECT_EQ(other.State(), stCase.bSent ? stCase.eState : NvrConfig::CDiskOperationRun::eState::eFailed);
  }
}

// The disk events (class 32) of the login, collected from the library's event thread and taken
// on the test's.
class CDiskEvents {
 public:
  explicit CDiskEvents(int32_t hUser)
      : m_subscription(NCL::Ciu(), hUser, [this](uint32_t dwOperation, uint32_t dwResult, uint32_t) {
          std::lock_guard<std::mutex> guard(m_lock);
          m_dqEvents.emplace_back(dwOperation, dwResult);
          m_cv.notify_all();
        }) {}
  bool Subscribe() { return m_subscription.Subscribe(); }
  // The result of the next event, which must be of the operation.
  bool Next(uint32_t dwOperation, uint32_t& dwResult) {
    std::unique_lock<std::mutex> guard(m_lock);
    if (!m_cv.wait_for(guard, std::chrono::seconds(60), [this] { return !m_dqEvents.empty(); })) return false;
    const auto [dwGot, dwGotResult] = m_dqEvents.front();
    m_dqEvents.pop_front();
    dwResult = dwGotResult;
    return dwGot == dwOperation;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cv;
  std::deque<std::pair<uint32_t, uint32_t>> m_dqEvents;
  NvrConfig::CDiskEventSubscription m_subscription;  // last: it goes first
};

// What the disk list, group and partition manager pages send changes the device's disk block, in
// either layout: after each event the page reads the block again and finds the change.
void CheckDiskAndGroupRequests(ConfigRealDeviceTest& fixture, bool bExtended) {
  using NvrConfig::CDiskBlock;
  using NvrConfig::eDiskOperation;
  SCOPED_TRACE(bExtended ? "extended block" : "basic block");
  // An alarm group in use that records no channel and holds no partition; the basic block's disk
  // gets a second partition of no group (the extended one's is created below).
  auto alarmGroup = [](DiskGroupStruct& stGroup) {
    stGroup.Enable = 1;
    stGroup.GroupType = 1;
    stGroup.BindChannelMask = 0;
    stGroup.PartitionCount = 0;
  };
  if (bExtended) {
    fixture.ChangeDeviceBlock<StorageCfgEXStruct>(221, [&](StorageCfgEXStruct& stBlock) { alarmGroup(stBlock.DiskGroupArray[1]); });
  } else {
    fixture.ChangeDeviceBlock<StorageCfgStruct>(127, [&](StorageCfgStruct& stBlock) {
      alarmGroup(stBlock.DiskGroup[1]);
      stBlock.Disk[0].PartitionInfo[1] = {1, "/dev/vda6", 1000, 1000, 0, 0};
      stBlock.Disk[0].PartitionCount = 2;
    });
  }
  ASSERT_EQ(0, fixture.LoadAll());
  ASSERT_TRUE(NvrCommon::ActiveDeviceContext().bExtendedDiskLayout);
  // The pages read the block the flag names; the virtual recorder keeps both.
  NvrCommon::ActiveDeviceContext().bExtendedDiskLayout = bExtended;
  const int32_t hUser = fixture.Handle();
  auto reload = [&] { ASSERT_EQ(0, NvrConfig::LoadDiskInfo(NCL::Ciu(), hUser)); };
  reload();
  const uint32_t dwMark = CDiskBlock::Disk(0).dwMark;
  auto runOnDisk0 = [&](eDiskOperation eOperation, uint32_t dwParam2) {
    NvrConfig::CDiskOperationRun step(NCL::Ciu(), hUser, eOperation, 0, dwParam2, dwMark);
    ASSERT_TRUE(step.Start());
    ASSERT_TRUE(step.WaitForOutcome(std::chrono::seconds(60)));
    EXPECT_TRUE(step.Succeeded());
    reload();
  };

  // 5: the normal group's retention.
  ASSERT_TRUE(NvrConfig::SetKeepTime(NCL::Ciu(), hUser, 0, 0, 604800));
  reload();
  EXPECT_EQ(CDiskBlock::Group(0)->DataKeepTime, 604800);

  // 6: the alarm group's channels 1 and 3, from the channel dialog.
  const uint32_t dwNormalMask = CDiskBlock::Group(0)->BindChannelMask;
  {
    CDiskEvents events(hUser);
    ASSERT_TRUE(events.Subscribe());
    using C = NvrConfig::CGroupChannels;
    C channels;
    ASSERT_TRUE(channels.HasRow(C::eAlarm));
    channels.ClickChannel(C::eAlarm, 0);
    channels.ClickChannel(C::eAlarm, 2);
    ASSERT_EQ(channels.Start(NCL::Ciu(), hUser), C::eOutcome::eWaiting);
    uint32_t dwResult = 1;
    ASSERT_TRUE(events.Next(6, dwResult));
    EXPECT_EQ(channels.OnResult(NCL::Ciu(), hUser, dwResult), C::eOutcome::eDone);
  }
  reload();
  EXPECT_EQ(CDiskBlock::Group(1)->BindChannelMask, 0x5u);
  EXPECT_EQ(CDiskBlock::Group(0)->BindChannelMask, dwNormalMask);

  // 7 and 8: a partition of no group into the alarm group and out again, from the partition
  // manager.
  std::string strNew = "/dev/vda6";
  if (bExtended) {
    const int32_t nBefore = CDiskBlock::Disk(0).nPartitionCount;
    runOnDisk0(eDiskOperation::eCreatePartition, 20000);
    strNew = CDiskBlock::Disk(0).vecPartitions[static_cast<std::size_t>(nBefore)].strDevNode;
  }
  ASSERT_FALSE(strNew.empty());
  auto moveAndRun = [&](bool bIn, uint32_t dwOperation) {
    CDiskEvents events(hUser);
    ASSERT_TRUE(events.Subscribe());
    NvrConfig::CPartitionManager manager(1);
    const std::vector<std::string>& vecFrom = bIn ? manager.Available() : manager.Members();
    const auto it = std::find(vecFrom.begin(), vecFrom.end(), strNew);
    ASSERT_NE(it, vecFrom.end());
    const int32_t nIndex = static_cast<int32_t>(it - vecFrom.begin());
    ASSERT_TRUE(bIn ? manager.MoveIn(nIndex) : manager.MoveOut(nIndex));
    ASSERT_TRUE(manager.CollectChanges());
    using S = NvrConfig::CPartitionManager::eStep;
    ASSERT_EQ(manager.Step(NCL::Ciu(), hUser, 0, nullptr, nullptr), S::eSent);
    uint32_t dwResult = 1;
    ASSERT_TRUE(events.Next(dwOperation, dwResult));
    EXPECT_EQ(manager.Step(NCL::Ciu(), hUser, dwResult, nullptr, nullptr), S::eFinished);
    reload();
  };
  moveAndRun(true, 7);
  ASSERT_EQ(CDiskBlock::Group(1)->PartitionCount, 1);
  EXPECT_EQ(std::string(CDiskBlock::Group(1)->PartitionList[0]), strNew);
  EXPECT_EQ(CDiskBlock::Group(0)->PartitionCount, 1);  // the normal group keeps its own
  moveAndRun(false, 8);
  EXPECT_EQ(CDiskBlock::Group(1)->PartitionCount, 0);
  EXPECT_EQ(std::string(CDiskBlock::Group(1)->PartitionList[0]), "");

  // 9: initialise leaves the disk without partitions; 1: unmount takes it out of use.
  runOnDisk0(eDiskOperation::eInitialize, 0);
  EXPECT_EQ(CDiskBlock::Disk(0).nPartitionCount, 0);
  EXPECT_TRUE(CDiskBlock::Disk(0).bEnable);
  runOnDisk0(eDiskOperation::eUnmount, 0);
  EXPECT_FALSE(CDiskBlock::Disk(0).bEnable);
}

CONFIG_REAL_TEST(DiskAndGroupRequestsChangeTheExtendedBlock) {
  ASSERT_EQ(0, LogIn());
  CheckDiskAndGroupRequests(*this, true);
}

CONFIG_REAL_TEST(DiskAndGroupRequestsChangeTheBasicBlock) {
  ASSERT_EQ(0, LogIn());
  CheckDiskAndGroupRequests(*this, false);
}

// The reports of a transfer, collected from the library's threads and taken on the test's. A
// hook sees each report on the library's thread first, before the library goes on.
class CReportQueue {
 public:
  explicit CReportQueue(std::function<void(int64_t, int64_t)> fnOnLibraryThread = {})
      : m_fnOnLibraryThread(std::move(fnOnLibraryThread)), m_reports([this](int64_t nFirst, int64_t nSecond) {
          if (m_fnOnLibraryThread) m_fnOnLibraryThread(nFirst, nSecond);
          std::lock_guard<std::mutex> guard(m_lock);
          m_dqReports.emplace_back(nFirst, nSecond);
          m_cv.notify_all();
        }) {}
  void* Context() const { return m_reports.Context(); }
  bool Next(std::pair<int64_t, int64_t>& stReport) {
    std::unique_lock<std::mutex> guard(m_lock);
    if (!m_cv.wait_for(guard, std::chrono::seconds(60), [this] { return !m_dqReports.empty(); })) return false;
    stReport = m_dqReports.front();
    m_dqReports.pop_front();
    return true;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cv;
  std::deque<std::pair<int64_t, int64_t>> m_dqReports;
  std::function<void(int64_t, int64_t)> m_fnOnLibraryThread;
  NvrConfig::CTransferReports m_reports;
};

// The configuration export writes what the device served, byte for byte; the import sends the
// whole file.
CONFIG_REAL_TEST(ConfigurationExportAndImportCarryTheWholeFile) {
  std::vector<uint8_t> vecServed(70000);
  for (std::size_t i = 0; i < vecServed.size(); ++i) vecServed[i] = static_cast<uint8_t>(i * 7 + i / 256);
  DeviceSim::CTransferStore::Of(*m_pDevice).AddFile("20261216010203.xml", vecServed);
  ASSERT_EQ(0, LogIn());
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("nvrtransferreal-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);

  const std::string strPath = NvrConfig::ExportFilePath(folder.string(), {2026, 12, 16, 1, 2, 3});
  {
    CReportQueue reports;
    NvrConfig::CExportRun run(NCL::Ciu(), m_pLogin->GetHandle());
    ASSERT_TRUE(run.Start(strPath, reports.Context()));
    std::pair<int64_t, int64_t> stReport;
    while (run.State() == NvrConfig::CExportRun::eState::eRunning && reports.Next(stReport)) run.OnBlock(stReport.first);
    ASSERT_EQ(run.State(), NvrConfig::CExportRun::eState::eFinished);
    EXPECT_EQ(run.Received(), vecServed.size());
  }
  std::ifstream file(strPath, std::ios::binary);
  const std::vector<uint8_t> vecWritten((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(vecWritten, vecServed);

  uint64_t qwLength = 0;
  ASSERT_TRUE(NvrConfig::CheckUploadFile(strPath, qwLength));
  {
    CReportQueue reports;
    NvrConfig::CUploadRun run(NCL::Ciu(), m_pLogin->GetHandle(), NvrConfig::kTransferConfiguration);
    ASSERT_TRUE(run.Start(strPath, qwLength, reports.Context()));
    std::pair<int64_t, int64_t> stReport;
    NvrConfig::CUploadRun::eReport eLast = NvrConfig::CUploadRun::eReport::eNothing;
    while (run.Running() && reports.Next(stReport)) eLast = run.OnStatus(stReport.first, stReport.second);
    EXPECT_EQ(eLast, NvrConfig::CUploadRun::eReport::eFinished);
  }
  std::vector<uint8_t> vecUploaded;
  ASSERT_TRUE(DeviceSim::CTransferStore::Of(*m_pDevice).GetUploadedFile("20261216010203.xml", vecUploaded));
  EXPECT_EQ(vecUploaded, vecServed);
  std::filesystem::remove_all(folder);
}

// A download that the device breaks off ends as failed through the real unit, and leaves no
// partial file behind.
CONFIG_REAL_TEST(BrokenExportLeavesNoFile) {
  ASSERT_EQ(0, LogIn());
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("nvrtransferfail-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  DeviceSim::CTransferStore& store = DeviceSim::CTransferStore::Of(*m_pDevice);
  std::vector<uint8_t> vecServed(100000, 0x5A);
  store.AddFile("20261216010204.xml", vecServed);
  DeviceSim::CTransferStore::tagFaults stBreak;
  stBreak.qwDownloadFailAfter = 20000;
  store.SetFaults(stBreak);
  const std::string strPath = NvrConfig::ExportFilePath(folder.string(), {2026, 12, 16, 1, 2, 4});
  {
    CReportQueue reports;
    NvrConfig::CExportRun run(NCL::Ciu(), m_pLogin->GetHandle());
    ASSERT_TRUE(run.Start(strPath, reports.Context()));
    std::pair<int64_t, int64_t> stReport;
    while (run.State() == NvrConfig::CExportRun::eState::eRunning && reports.Next(stReport)) run.OnBlock(stReport.first);
    EXPECT_EQ(run.State(), NvrConfig::CExportRun::eState::eFailed);
  }
  EXPECT_FALSE(std::filesystem::exists(strPath));
  store.SetFaults(DeviceSim::CTransferStore::tagFaults{});
  std::filesystem::remove_all(folder);
}

// The device's four refusals of an upload reach the import as statuses 1 to 4, each with its
// reason; a completed upload (the device's default verdict) as the finish.
CONFIG_REAL_TEST(UploadRefusalsCarryTheirReasons) {
  ASSERT_EQ(0, LogIn());
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("nvruploadreason-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string strUpload = (folder / "cfg.xml").string();
  std::ofstream(strUpload, std::ios::binary) << std::string(5000, 'c');
  DeviceSim::CTransferStore& store = DeviceSim::CTransferStore::Of(*m_pDevice);
  struct tagCase {
    uint32_t dwVerdict;
    const char* pszReason;
  };
  for (const tagCase& stCase : {tagCase{5, "IDS_DEVICE_SYS_PAGE_FILEERR01"}, tagCase{8, "IDS_DEVICE_SYS_PAGE_FILEERR02"},
                                tagCase{9, "IDS_DEVICE_SYS_PAGE_FILEERR03"}, tagCase{7, "IDS_DEVICE_SYS_PAGE_FILEERR04"},
                                tagCase{4, nullptr}}) {
    SCOPED_TRACE(stCase.dwVerdict);
    DeviceSim::CTransferStore::tagFaults stFaults;
    stFaults.vecUploadVerdicts = {stCase.dwVerdict};
    store.SetFaults(stFaults);
    CReportQueue reports;
    NvrConfig::CUploadRun run(NCL::Ciu(), m_pLogin->GetHandle(), NvrConfig::kTransferConfiguration);
    ASSERT_TRUE(run.Start(strUpload, 5000, reports.Context()));
    std::pair<int64_t, int64_t> stReport;
    NvrConfig::CUploadRun::eReport eLast = NvrConfig::CUploadRun::eReport::eNothing;
    while (run.Running() && reports.Next(stReport)) eLast = run.OnStatus(stReport.first, stReport.second);
    if (stCase.pszReason == nullptr) {
      EXPECT_EQ(eLast, NvrConfig::CUploadRun::eReport::eFinished);
    } else {
      EXPECT_EQ(eLast, NvrConfig::CUploadRun::eReport::eFailed);
      EXPECT_STREQ(run.ReasonKey(), stCase.pszReason);
    }
  }
  store.SetFaults(DeviceSim::CTransferStore::tagFaults{});
  std::filesystem::remove_all(folder);
}

// The unit's own failures of an upload: the device drops the link after the first block (status
// 6; this unit reports a lost link so, never as -1), and the local file shrinks after the first
// block was read (status 7). Each ends the import failed, without a device reason.
CONFIG_REAL_TEST(UploadEndsFailedWhenTheLinkOrTheLocalFileFails) {
  ASSERT_EQ(0, LogIn());
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("nvruploadfail-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string strUpload = (folder / "cfg.xml").string();
  constexpr uint64_t kLength = 64 * 1024;
  DeviceSim::CTransferStore& store = DeviceSim::CTransferStore::Of(*m_pDevice);
  struct tagCase {
    const char* pszName;
    uint64_t qwCloseAfter;  // the device closes the media connection after these bytes
    bool bShrink;           // the file is emptied once the first block was sent
    int64_t nStatus;
  };
  for (const tagCase& stCase : {tagCase{"link dropped", 4096, false, 6}, tagCase{"file shrank", 0, true, 7}}) {
    SCOPED_TRACE(stCase.pszName);
    std::ofstream(strUpload, std::ios::binary | std::ios::trunc) << std::string(kLength, 'u');
    DeviceSim::CTransferStore::tagFaults stFaults;
    stFaults.qwUploadCloseAfter = stCase.qwCloseAfter;
    store.SetFaults(stFaults);
    // The unit reads the next block only after the report of the last one returned, so the
    // file emptied in the first report is what the next read finds.
    bool bShrunk = false;
    CReportQueue reports([&](int64_t nStatus, int64_t) {
      if (stCase.bShrink && nStatus == 0 && !bShrunk) {
        std::filesystem::resize_file(strUpload, 0);
        bShrunk = true;
      }
    });
    NvrConfig::CUploadRun run(NCL::Ciu(), m_pLogin->GetHandle(), NvrConfig::kTransferConfiguration);
    ASSERT_TRUE(run.Start(strUpload, kLength, reports.Context()));
    std::pair<int64_t, int64_t> stReport;
    int64_t nLastStatus = -2;
    NvrConfig::CUploadRun::eReport eLast = NvrConfig::CUploadRun::eReport::eNothing;
    while (run.Running() && reports.Next(stReport)) {
      nLastStatus = stReport.first;
      eLast = run.OnStatus(stReport.first, stReport.second);
    }
    EXPECT_EQ(nLastStatus, stCase.nStatus);
    EXPECT_EQ(eLast, NvrConfig::CUploadRun::eReport::eFailed);
    EXPECT_EQ(run.ReasonKey(), nullptr);
    EXPECT_FALSE(run.Running());
  }
  store.SetFaults(DeviceSim::CTransferStore::tagFaults{});
  std::filesystem::remove_all(folder);
}

// The real unit as the dialog calls it, with the block requests written down (command, assist).
class CWatchedCiu : public NCL::ICiu {
 public:
  explicit CWatchedCiu(NCL::ICiu& inner) : m_inner(inner) {}
#define NCL_CIU_FORWARD(name, parameters, arguments) \
  int32_t name parameters override {                 \
    m_pszCall = #name;                                \
    Note arguments;                                   \
    return m_inner.name arguments;                    \
  }
  NCL_CIU_FUNCTIONS(NCL_CIU_FORWARD)
#undef NCL_CIU_FORWARD
  void Clear() {
    vecSets.clear();
    vecGets.clear();
  }
  std::vector<std::pair<uint32_t, uint32_t>> vecSets, vecGets;

 private:
  template <typename... TArguments>
  void Note(const TArguments&...) {}
  void Note(int32_t, CfgInfoBuffer* pBuffer) {
    auto& vecCalls = std::string(m_pszCall) == "SetConfig" ? vecSets : vecGets;
    vecCalls.emplace_back(pBuffer->m_dwMainCommand, pBuffer->m_dwAssistCommand);
  }
  NCL::ICiu& m_inner;
  const char* m_pszCall = "";
};

// The configuration dialog as the user opens it on the device, on its network page.
class CNetworkDialog {
 public:
  CNetworkDialog(NCL::ICiu& ciu, int32_t hUser) : frame(ciu, hUser, "admin") {
    frame.SetErrorHandler([this](const std::string& strKey) { vecErrors.push_back(strKey); });
    EXPECT_EQ(0, frame.LoadAll());
    frame.Button(3)->click();
    pPage = frame.NetworkPage();
  }
  void Save() { frame.Button(NvrConfig::CNavigationModel::kSaveButton)->click(); }
  static void Type(QLineEdit* pEdit, const QString& strText) {
    pEdit->selectAll();
    QTest::keyClicks(pEdit, strText);
  }
  NvrConfig::CConfigFrame frame;
  NvrConfig::CNetworkPageWidget* pPage = nullptr;
  std::vector<std::string> vecErrors;
};

// The virtual device answers on its loopback address and serves commands and media on one port:
// values the checks would refuse if typed, and which a save that changes nothing leaves alone.
CONFIG_REAL_TEST(TheDialogSavedUnchangedSendsNothingAndARefusedValueNamesItsField) {
  KestoTest::QtApplication();
  ASSERT_EQ(0, LogIn());
  CWatchedCiu ciu(NCL::Ciu());
  CNetworkDialog dialog(ciu, Handle());
  ASSERT_NE(dialog.pPage, nullptr);
  const NetCfgStruct stLoaded = CConfigStore::Instance().Network().stWorking;
  ASSERT_EQ(stLoaded.PPPoECfg.PPPoEEnable, 0);
  ASSERT_EQ(stLoaded.DHCPCfg.DhcpEnable, 0);
  EXPECT_FALSE(NvrConfig::IsValidHostAddress(stLoaded.NetEth.IPAddress)) << stLoaded.NetEth.IPAddress;
  EXPECT_EQ(stLoaded.ListenPortCfg.LocalCmdPort, stLoaded.ListenPortCfg.LocalMediaPort);

  ciu.Clear();
  dialog.Save();
  EXPECT_EQ(dialog.vecErrors, std::vector<std::string>{});
  EXPECT_TRUE(ciu.vecSets.empty()) << ciu.vecSets.size() << " blocks sent, the first " << ciu.vecSets[0].first;

  NvrConfig::CNetworkPageWidget& page = *dialog.pPage;
  const struct {
    const char* pszName;
    QLineEdit* pEdit;
    QString strTyped;
    const char* pszKey;
  } astRefused[] = {
      {"HTTP port on the mobile port", page.m_pHttpPort, page.m_pMobilePort->text(), "IDS_PORTSAME_HTTP_MOBILE"},
      {"mobile port on the signalling port", page.m_pMobilePort, page.m_pCommandPort->text(), "IDS_PORTSAME_CMD_MOBILE"},
      {"signalling port 80", page.m_pCommandPort, QStringLiteral("80"), "IDS_SYS_NET_CMDPORT_ERROR"},
      {"another loopback address", page.m_pAddress, QStringLiteral("127.0.0.2"), "IDS_SYS_NET_IPADDR_ERROR"},
      {"a mask with a gap", page.m_pMask, QStringLiteral("255.0.255.0"), "IDS_SYS_NET_MASK_ERROR"},
  };
  for (const auto& stCase : astRefused) {
    SCOPED_TRACE(stCase.pszName);
    CConfigStore::Instance().Network().stWorking = stLoaded;
    page.LoadPage();
    dialog.vecErrors.clear();
    ciu.Clear();
    CNetworkDialog::Type(stCase.pEdit, stCase.strTyped);
    dialog.Save();
    EXPECT_EQ(dialog.vecErrors, std::vector<std::string>{stCase.pszKey});
    EXPECT_TRUE(ciu.vecSets.empty());
  }

  // A changed gateway goes out alone; the device's own address and ports stay as they were.
  CConfigStore::Instance().Network().stWorking = stLoaded;
  page.LoadPage();
  dialog.vecErrors.clear();
  ciu.Clear();
  CNetworkDialog::Type(page.m_pGateway, QStringLiteral("192.168.7.1"));
  dialog.Save();
  EXPECT_EQ(dialog.vecErrors, std::vector<std::string>{});
  ASSERT_EQ(ciu.vecSets.size(), 1u);
  EXPECT_EQ(ciu.vecSets[0].first, 102u);
  const NetCfgStruct stAfter = DeviceBlock<NetCfgStruct>(101);
  EXPECT_STREQ(stAfter.NetEth.Gateway, "192.168.7.1");
  EXPECT_STREQ(stAfter.NetEth.IPAddress, stLoaded.NetEth.IPAddress);
  EXPECT_EQ(stAfter.ListenPortCfg.LocalMediaPort, stLoaded.ListenPortCfg.LocalMediaPort);
}

// Addresses typed in the static mode survive a switch to DHCP and back, and are saved; the UPnP
// poll asks for the UPnP part alone and shows the device's new external address.
CONFIG_REAL_TEST(TypedAddressesOutliveAModeSwitchAndTheUpnpPollReadsItsPart) {
  ASSERT_EQ(0, LogIn());
  ChangeDeviceBlock<NetCfgStruct>(101, [](NetCfgStruct& stNet) {
    stNet.UPNPConfig.Valid = 1;
    stNet.UPNPConfig.Enable = 1;
    std::strcpy(stNet.UPNPConfig.WanAddress, "203.0.113.5");
  });
  KestoTest::QtApplication();
  // The pages' own requests (the polls) go through the process's unit: watched too.
  CWatchedCiu ciu(*Library());
  NCL::SetCiu(&ciu);
  struct tagRestore {
    NCL::ICiu* pCiu;
    ~tagRestore() { NCL::SetCiu(pCiu); }
  } const restore{Library()};
  CNetworkDialog dialog(ciu, Handle());
  ASSERT_NE(dialog.pPage, nullptr);
  NvrConfig::CNetworkPageWidget& page = *dialog.pPage;
  const struct {
    QLineEdit* pEdit;
    QString strTyped;
  } astTyped[] = {{page.m_pAddress, QStringLiteral("192.168.7.20")},
                  {page.m_pMask, QStringLiteral("255.255.0.0")},
                  {page.m_pGateway, QStringLiteral("192.168.7.1")},
                  {page.m_pPrimaryDns, QStringLiteral("192.168.7.2")},
                  {page.m_pSecondaryDns, QStringLiteral("192.168.7.3")}};
  for (const auto& stTyped : astTyped) CNetworkDialog::Type(stTyped.pEdit, stTyped.strTyped);
  page.m_pMode->setCurrentIndex(NvrConfig::kModeDhcp);
  EXPECT_FALSE(page.m_pAddress->isEnabled());
  page.m_pMode->setCurrentIndex(NvrConfig::kModeStatic);
  for (const auto& stTyped : astTyped) EXPECT_EQ(stTyped.pEdit->text(), stTyped.strTyped);
  ciu.Clear();
  dialog.Save();
  EXPECT_EQ(dialog.vecErrors, std::vector<std::string>{});
  const NetCfgStruct stSaved = DeviceBlock<NetCfgStruct>(101);
  EXPECT_STREQ(stSaved.NetEth.IPAddress, "192.168.7.20");
  EXPECT_STREQ(stSaved.NetEth.SubnetMask, "255.255.0.0");
  EXPECT_STREQ(stSaved.DNSCfg.SecondaryDNS, "192.168.7.3");

  // The poll runs while the page shows.
  dialog.frame.show();
  ASSERT_TRUE(page.isVisible());
  EXPECT_EQ(page.m_pUpnpStatus->text(), QStringLiteral("203.0.113.5"));
  ChangeDeviceBlock<NetCfgStruct>(101, [](NetCfgStruct& stNet) { std::strcpy(stNet.UPNPConfig.WanAddress, "203.0.113.9"); });
  ciu.Clear();
  page.PollTick(NvrConfig::kUpnpPoll);
  EXPECT_EQ(ciu.vecGets, (std::vector<std::pair<uint32_t, uint32_t>>{{101u, NvrConfig::kUpnpPart}}));
  EXPECT_EQ(page.m_pUpnpStatus->text(), QStringLiteral("203.0.113.9"));
  // The address fields keep what was saved: the poll wrote the UPnP part alone.
  EXPECT_EQ(page.m_pAddress->text(), QStringLiteral("192.168.7.20"));
}

// The disk list page of the dialog lists the disks the device has, and no row for a slot without
// one, in either layout; sizes in gigabytes as the block gives megabytes: a 1 TB disk is 931.5 GB,
// its free space whole in its column.
CONFIG_REAL_TEST(TheDiskPageListsTheDevicesDisksAloneInGigabytes) {
  ASSERT_EQ(0, LogIn());
  KestoTest::QtApplication();
  NvrConfig::CConfigFrame frame(NCL::Ciu(), Handle(), "admin");
  frame.SetErrorHandler([](const std::string& strKey) { ADD_FAILURE() << strKey; });
  ASSERT_EQ(0, frame.LoadAll());
  ASSERT_TRUE(NvrCommon::ActiveDeviceContext().bExtendedDiskLayout);
  frame.Button(7)->click();
  auto* pPage = dynamic_cast<NvrConfig::CDiskListPage*>(frame.PageWidget(372));
  ASSERT_NE(pPage, nullptr);
  frame.show();
  QApplication::processEvents();
  const QString strState = NvrConfig::PageText("IDS_DISK_STATE_0");
  // The virtual recorder keeps both blocks; the page reads the one the flag names.
  const struct {
    bool bExtended;
    std::vector<QString> vecRow;
  } aCases[] = {
      {true, {"1", "SATA", "931.5GB", "890.0GB", strState, "SATA1"}},
      {false, {"1", "VIRTUAL", "976.6GB", "976.6GB", strState, "SATA1"}},
  };
  for (const auto& c : aCases) {
    SCOPED_TRACE(c.bExtended ? "extended block" : "basic block");
    NvrCommon::ActiveDeviceContext().bExtendedDiskLayout = c.bExtended;
    pPage->m_pList->setRowCount(0);
    pPage->m_pRefresh->click();
    ASSERT_EQ(pPage->m_pList->rowCount(), 1);
    std::vector<QString> vecShown;
    for (int nColumn = 0; nColumn < 6; ++nColumn) vecShown.push_back(pPage->m_pList->item(0, nColumn)->text());
    EXPECT_EQ(vecShown, c.vecRow);
    EXPECT_TRUE(pPage->m_pUnmount->isEnabled());
    // Each size fits its column.
    for (int nColumn : {2, 3}) {
      const QString strText = pPage->m_pList->item(0, nColumn)->text();
      EXPECT_LE(pPage->m_pList->fontMetrics().horizontalAdvance(strText), pPage->m_pList->columnWidth(nColumn)) << nColumn;
    }
    if (const char* pszFolder = std::getenv("NVRCONFIG_SCREENSHOT_DIR"))
      frame.grab().save(QString::fromUtf8(pszFolder) + (c.bExtended ? QStringLiteral("/disk-list-device.png")
                                                                    : QStringLiteral("/disk-list-device-basic.png")));
  }
}

// The status page of the dialog reads the bit rates of the channels' live streams from the
// device: a channel playing shows its main stream's rate and the storage it needs per hour, the
// others none.
CONFIG_REAL_TEST(TheStatusPageShowsTheBitRateOfAPlayingChannel) {
  KestoTest::QtApplication();
  ASSERT_EQ(0, LogIn());
  MosaicStruct stMosaic{};
  NvrConfig::CMaskAreaDialog live(m_pLogin->GetChannel(1), stMosaic);
  live.show();
  ASSERT_TRUE(live.Window()->IsStarted());
  ASSERT_TRUE(ProcessUntil([&] { return live.Window()->shownFrameCount() > 0; }));
  NvrConfig::CConfigFrame frame(NCL::Ciu(), Handle(), "admin");
  frame.SetErrorHandler([](const std::string& strKey) { ADD_FAILURE() << strKey; });
  ASSERT_EQ(0, frame.LoadAll());
  frame.Button(11)->click();
  auto* pStatus = dynamic_cast<NvrConfig::CInfoStatusPage*>(frame.PageWidget(391));
  ASSERT_NE(pStatus, nullptr);
  frame.show();
  int nTab = 0;
  for (const NvrConfig::tagPageEntry* pTab : frame.Pages().Tabs()) {
    if (pTab->nDialog == 391) break;
    ++nTab;
  }
  frame.TabBar()->setCurrentIndex(nTab);
  ASSERT_TRUE(pStatus->isVisible());
  QTableWidget& list = *pStatus->List();
  ASSERT_GE(list.rowCount(), 3);
  const auto cell = [&list](int nRow, int nColumn) {
    return list.item(nRow, nColumn) != nullptr ? list.item(nRow, nColumn)->text().toInt() : -1;
  };
  // The load read the status with the stream delivering; a refresh reads it again.
  pStatus->OnTimer();
  ASSERT_TRUE(ProcessUntil([&] { return cell(1, 1) > 0; })) << cell(1, 1);
  EXPECT_EQ(cell(1, 2), cell(1, 1) * 3600 / 8192);
  EXPECT_EQ(cell(0, 1), 0);
  EXPECT_EQ(cell(2, 1), 0);
  if (const char* pszFolder = std::getenv("NVRCONFIG_SCREENSHOT_DIR"))
    frame.grab().save(QString::fromUtf8(pszFolder) + QStringLiteral("/status-live.png"));
}

}  // namespace
}  // namespace NvrConfigTest

// fontconfig keeps a cache block for the process that it never frees (the unit renders names
// through it, Qt draws texts through it); that is not this code's leak.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
