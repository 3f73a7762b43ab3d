// The device model through the real client interface unit (libKestoCIU.so of the program folder)
// against a virtual device in this process: login and its block reads, users, channel counts,
// talk-back, live frames, every PTZ code, busy file queries and a day's playback. The cases run
// once the unit is built with the suite (NCL_HAVE_KESTOCIU); until then they are compiled and
// listed as disabled.

#include <gtest/gtest.h>

#include <QApplication>

#include "KestoQtTestApplication.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if __has_include("KestoCIU.h")
#include "KestoCIU.h"
#endif

#include "ActiveDeviceContext.h"
#include "ControlText.h"
#include "CConfigMirror.h"
#include "CHistoryStreamService.h"
#include "CKestoCiuLibrary.h"
#include "CLiveStreamService.h"
#include "CRecordService.h"
#include "CVideoSurface.h"
#include "CVirtualDevice.h"
#include "DVSADevice.h"
#include "Playback.h"
#include "Preview.h"
#include "Ptz.h"

// Every operation of the interface has the type of the unit's export: a declaration of another
// type than the unit's own header gives is an error here.
extern "C" {
#define NCL_CIU_REDECLARE(name, parameters, arguments) int32_t KestoCIU_##name parameters;
NCL_CIU_FUNCTIONS(NCL_CIU_REDECLARE)
#undef NCL_CIU_REDECLARE
}

#if defined(NCL_HAVE_KESTOCIU)
#define NCL_REAL_TEST(name) TEST_F(CRealUnitTest, name)
#else
#define NCL_REAL_TEST(name) TEST_F(CRealUnitTest, DISABLED_##name)
#endif

namespace {

using NCL::DVSADevice;

constexpr const char* kPassword = "secret";
constexpr uint64_t kDayMs = 1748736000000ull;  // 2025-06-01 00:00:00 UTC
constexpr uint64_t kMinuteMs = 60000;

QApplication& Application() { return KestoTest::QtApplication(); }

bool WaitUntil(const std::function<bool()>& fnCondition, int iSeconds = 60) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(iSeconds);
  while (!fnCondition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

DeviceSimMedia::MediaSourceSettings SmallPictures(uint32_t dwChannel) {
  DeviceSimMedia::MediaSourceSettings stSettings = DeviceSimMedia::MediaSourceSettings::MainStream(dwChannel);
  stSettings.wWidth = 176;
  stSettings.wHeight = 144;
  stSettings.dwBitRateBps = 100000;
  return stSettings;
}

std::atomic<int> g_iPreviewFrames{0};
int32_t CountPreviewFrame(int32_t, const MediaFrameInformation*, void*) {
  ++g_iPreviewFrames;
  return 0;
}

class CRealUnitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application();
    m_pLibrary = std::make_unique<NCL::CKestoCiuLibrary>(NCL::CKestoCiuLibrary::DefaultPath());
    ASSERT_TRUE(m_pLibrary->IsLoaded()) << m_pLibrary->Path();
    NCL::SetCiu(m_pLibrary.get());
    NCL::CConfigMirror::Instance().Reset();
    NvrCommon::ResetActiveDeviceContext();
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.eType = DeviceSim::eDeviceType::eNvr;
    stSettings.dwChannels = 4;
    stSettings.vecUsers = {{"admin", kPassword}, {"guest", "guest"}};
    m_pDevice = std::make_unique<DeviceSim::CVirtualDevice>(stSettings);
    ASSERT_EQ(0, m_pDevice->Start());
    auto* pLive = m_pDevice->FindService<DeviceSim::CLiveStreamService>();
    ASSERT_NE(nullptr, pLive);
    pLive->SetSourceSettings([](uint32_t dwChannel, bool) { return SmallPictures(dwChannel); });
    const int32_t nStart = NCL::Ciu().StartUp();
    ASSERT_TRUE(nStart == 0 || nStart == 13) << nStart;
    SetChannelCount(4);
  }
  void TearDown() override {
    m_vecDevices.clear();
    NCL::SetPreviewMediaCallback(nullptr);
    if (m_pLibrary && m_pLibrary->IsLoaded()) NCL::Ciu().CleanUp();
    if (m_pDevice) m_pDevice->Stop();
    m_vecSurfaces.clear();
    NCL::SetCiu(nullptr);
    NCL::CConfigMirror::Instance().Reset();
    NvrCommon::ResetActiveDeviceContext();
  }

  // Changes one block of the device through the unit, as its owner would.
  template <typename TBlock>
  void ChangeBlock(uint32_t dwGetCommand, uint32_t dwAssist, const std::function<void(TBlock&)>& fnChange) {
    UserLoginPara stLogin{};
    std::strcpy(stLogin.ServerIP, "127.0.0.1");
    stLogin.CommandPort = m_pDevice->GetPort();
    std::strcpy(stLogin.UName, "admin");
    std::strcpy(stLogin.UPass, kPassword);
    int32_t hUser = -1;
    ASSERT_EQ(0, NCL::Ciu().UserLogin(&hUser, &stLogin));
    auto pBuffer = std::make_unique<CfgInfoBuffer>();
    pBuffer->m_dwMainCommand = dwGetCommand;
    pBuffer->m_dwAssistCommand = dwAssist;
    ASSERT_EQ(0, NCL::Ciu().GetConfig(hUser, pBuffer.get()));
    TBlock stBlock;
    std::memcpy(&stBlock, pBuffer->m_acConfig, sizeof stBlock);
    fnChange(stBlock);
    std::memset(pBuffer.get(), 0, sizeof *pBuffer);
    pBuffer->m_dwMainCommand = dwGetCommand + 1;
    pBuffer->m_dwAssistCommand = dwAssist;
    pBuffer->m_dwConfigLen = sizeof stBlock;
    std::memcpy(pBuffer->m_acConfig, &stBlock, sizeof stBlock);
    ASSERT_EQ(0, NCL::Ciu().SetConfig(hUser, pBuffer.get()));
    ASSERT_EQ(0, NCL::Ciu().UserLogout(hUser));
  }
  void SetChannelCount(int iChannels) {
    ChangeBlock<DeviceInfoStruct>(123, 0xFFFFFFFF, [iChannels](DeviceInfoStruct& stInfo) {
      stInfo.VideoInChannels = static_cast<uint8_t>(iChannels);
    });
  }
  DVSADevice* LoggedIn(const char* pszUser = "admin", const char* pszPassword = kPassword,
                       int32_t* pnResult = nullptr) {
    m_vecDevices.push_back(std::make_unique<DVSADevice>("127.0.0.1"));
    const int32_t nResult = m_vecDevices.back()->Login(pszUser, pszPassword, m_pDevice->GetPort());
    if (pnResult != nullptr) *pnResult = nResult;
    return m_vecDevices.back().get();
  }
  uintptr_t NewSurface() {
    m_vecSurfaces.push_back(std::make_unique<Platform::CVideoSurface>());
    m_vecSurfaces.back()->resize(176, 144);
    m_vecSurfaces.back()->show();
    return m_vecSurfaces.back()->handle();
  }

  std::unique_ptr<NCL::CKestoCiuLibrary> m_pLibrary;
  std::unique_ptr<DeviceSim::CVirtualDevice> m_pDevice;
  std::vector<std::unique_ptr<DVSADevice>> m_vecDevices;
  std::vector<std::unique_ptr<Platform::CVideoSurface>> m_vecSurfaces;
};

NCL_REAL_TEST(LoginReadsTheDeviceAndItsOlderDiskLayoutWhenThatIsAll) {
  int32_t nResult = -2;
  DVSADevice* pDevice = LoggedIn("admin", kPassword, &nResult);
  ASSERT_EQ(0, nResult);
  EXPECT_TRUE(NvrCommon::ActiveDeviceContext().bExtendedDiskLayout);
  EXPECT_EQ(4, pDevice->GetChannelCount());
  EXPECT_EQ("Virtual DVR", pDevice->GetName());
  EXPECT_NE(nullptr, NvrCommon::ActiveDeviceContext().gpUserRight);
  EXPECT_EQ(1u, NCL::CConfigMirror::Instance().m_stNetwork.stWorking.Valid);
  EXPECT_TRUE(pDevice->Logout());
  m_vecDevices.clear();

  ASSERT_EQ(0, m_pDevice->State().ConfigStore().RemoveBlock(221));
  pDevice = LoggedIn("admin", kPassword, &nResult);
  ASSERT_EQ(0, nResult);
  EXPECT_FALSE(NvrCommon::ActiveDeviceContext().bExtendedDiskLayout) << "read as 127";
}

NCL_REAL_TEST(AUserWithoutAnEnabledEntryIsLoggedOutAgain) {
  int32_t nResult = 0;
  LoggedIn("guest", "guest", &nResult);  // the device knows the login, its user table does not
  EXPECT_EQ(-1, nResult);
  EXPECT_TRUE(WaitUntil([&] { return m_pDevice->LoggedInSessions().empty(); })) << "logged out again";

  ChangeBlock<UserCfgStruct>(121, 0xFFFFFFFF, [](UserCfgStruct& stUsers) { stUsers.User[0].UserEnable.Enable = 0; });
  LoggedIn("admin", kPassword, &nResult);
  EXPECT_EQ(-1, nResult);
  EXPECT_EQ(nullptr, NvrCommon::ActiveDeviceContext().gpUserRight);
}

NCL_REAL_TEST(NoFourAndTwentyChannelsWithNamesForSixteen) {
  for (int iChannels : {0, 4, 20}) {
    SCOPED_TRACE(iChannels);
    SetChannelCount(iChannels);
    int32_t nResult = -2;
    DVSADevice* pDevice = LoggedIn("admin", kPassword, &nResult);
    ASSERT_EQ(0, nResult);
    ASSERT_EQ(iChannels, pDevice->GetChannelCount());
    const PicCfgStruct& stPicture = NCL::CConfigMirror::Instance().m_stPicture.stWorking;
    for (int i = 0; i < iChannels; ++i) {
      const std::string strExpected =
          i < 16 ? NvrCommon::Utf16FieldToUtf8(stPicture.ChName_1[i].Name, 21) : std::string();
      EXPECT_EQ(strExpected, pDevice->GetChannel(i)->GetName()) << i;
    }
    m_vecDevices.clear();
  }
}

NCL_REAL_TEST(TalkBackStartsAndStops) {
  const std::vector<std::string> vecMissing = m_pLibrary->MissingFunctions();
  if (std::find(vecMissing.begin(), vecMissing.end(), "KestoCIU_VoiceStreamConnect") != vecMissing.end())
    GTEST_SKIP() << "this build of the unit has no talk-back";
  DVSADevice* pDevice = LoggedIn();
  ASSERT_TRUE(pDevice->IsLoggedIn());
  ASSERT_TRUE(pDevice->StartTalk());
  EXPECT_TRUE(pDevice->IsTalking());
  EXPECT_TRUE(pDevice->StopTalk());
  EXPECT_FALSE(pDevice->IsTalking());
}

NCL_REAL_TEST(PreviewFramesReachTheFrameCallback) {
  g_iPreviewFrames = 0;
  NCL::SetPreviewMediaCallback(&CountPreviewFrame);
  DVSADevice* pDevice = LoggedIn();
  ASSERT_TRUE(pDevice->IsLoggedIn());
  NCL::PreviewStartParams stParams;
  stParams.hWindow = NewSurface();
  NCL::Preview& preview = *pDevice->GetChannel(1)->GetPreview();
  ASSERT_TRUE(preview.Start(stParams));
  EXPECT_TRUE(WaitUntil([] { return g_iPreviewFrames.load() >= 10; })) << g_iPreviewFrames.load();
  EXPECT_TRUE(preview.SetBright(15));
  EXPECT_EQ(15, preview.GetBright());
  EXPECT_TRUE(preview.Stop());
  EXPECT_FALSE(preview.IsStarted());
}

NCL_REAL_TEST(EveryPtzCodeReachesTheDeviceAndARefusalAnswersTrue) {
  SetChannelCount(6);  // two channels more than the device has
  DVSADevice* pDevice = LoggedIn();
  ASSERT_EQ(6, pDevice->GetChannelCount());
  using NCL::Ptz;
  const std::vector<std::pair<std::function<bool(Ptz&)>, std::vector<uint32_t>>> cases = {
      {[](Ptz& p) { return p.Osd(true); }, {1, 1, 0}},        {[](Ptz& p) { return p.Wiper(true); }, {2, 1, 0}},
      {[](Ptz& p) { return p.AutoScan(false); }, {3, 0, 0}},
      {[](Ptz& p) { return p.Zoom11(Ptz::eStart, 3); }, {11, 1, 3}},
      {[](Ptz& p) { return p.Zoom12(Ptz::eStart, 3); }, {12, 1, 3}},
      {[](Ptz& p) { return p.Focus13(Ptz::eStart, 3); }, {13, 1, 3}},
      {[](Ptz& p) { return p.Focus14(Ptz::eStart, 3); }, {14, 1, 3}},
      {[](Ptz& p) { return p.Iris15(Ptz::eStart, 3); }, {15, 1, 3}},
      {[](Ptz& p) { return p.Iris16(Ptz::eStart, 3); }, {16, 1, 3}},
      {[](Ptz& p) { return p.Move21(Ptz::eStart, 5); }, {21, 1, 5}},
      {[](Ptz& p) { return p.Move22(Ptz::eStart, 5); }, {22, 1, 5}},
      {[](Ptz& p) { return p.Move23(Ptz::eStart, 5); }, {23, 1, 5}},
      {[](Ptz& p) { return p.Move23(Ptz::eStop, 5); }, {23, 0, 5}},
      {[](Ptz& p) { return p.Move24(Ptz::eStart, 5); }, {24, 1, 5}},
      {[](Ptz& p) { return p.Move29(Ptz::eStart, 5); }, {29, 1, 5}},
      {[](Ptz& p) { return p.Preset40(7); }, {40, 7, 0}},     {[](Ptz& p) { return p.Preset42(7); }, {42, 7, 0}},
      {[](Ptz& p) { return p.Command54(1); }, {54, 1, 0}},    {[](Ptz& p) { return p.Command55(1); }, {55, 1, 0}},
      {[](Ptz& p) { return p.Command61(2); }, {61, 2, 0}},    {[](Ptz& p) { return p.Command62(2); }, {62, 2, 0}},
      {[](Ptz& p) { return p.Command63(3); }, {63, 3, 0}},    {[](Ptz& p) { return p.Command64(3); }, {64, 3, 0}},
  };
  for (const auto& [fnCommand, vecExpected] : cases) {
    SCOPED_TRACE(vecExpected[0]);
    EXPECT_FALSE(fnCommand(*pDevice->GetChannel(2)->GetPtz())) << "accepted";
    const DeviceSim::CDeviceState::tagPtzCommand stLast = m_pDevice->State().RemoteState().stLastPtz;
    EXPECT_EQ(2u, stLast.dwChannel);
    EXPECT_EQ(vecExpected, (std::vector<uint32_t>{stLast.dwCommand, stLast.adwParam[0], stLast.adwParam[1]}));
    EXPECT_TRUE(fnCommand(*pDevice->GetChannel(5)->GetPtz())) << "a channel the device lacks is refused";
  }
}

NCL_REAL_TEST(BusyFileQueriesAreAskedAgain) {
  DeviceSim::CRecordService* pRecords = DeviceSim::CRecordService::Of(*m_pDevice);
  ASSERT_NE(nullptr, pRecords);
  pRecords->Recordings().Clear();
  ASSERT_EQ(3u, pRecords->Recordings().AddGenerated(SmallPictures(1), kDayMs + 9 * 60 * kMinuteMs,
                                                    kDayMs + 9 * 60 * kMinuteMs + 3 * kMinuteMs, kMinuteMs, 1));
  DVSADevice* pDevice = LoggedIn();
  ASSERT_TRUE(pDevice->IsLoggedIn());
  // Busy answers that the client library asks again itself (each answer the control sees as busy
  // costs its 50 pauses of 200 ms: the count of those is pinned with the fake unit).
  pRecords->SetBusyReplies(42, 10);
  std::vector<NCL::PlaybackFileItem> vecRows;
  ASSERT_TRUE(pDevice->QueryRemoteFiles(1, {2025, 6, 1, 0, 0, 0}, {2025, 6, 1, 23, 59, 59}, vecRows));
  ASSERT_EQ(3u, vecRows.size());
  EXPECT_EQ((NCL::QueryTime{2025, 6, 1, 9, 0, 0}), vecRows[0].stBegin);
  EXPECT_FALSE(vecRows[0].strPath.empty());
}

NCL_REAL_TEST(ADaysSectionsPlayWithTypeMaskSeekPauseAndSpeed) {
  DeviceSim::CRecordService* pRecords = DeviceSim::CRecordService::Of(*m_pDevice);
  DeviceSim::CHistoryStreamService* pPlaybacks = DeviceSim::CHistoryStreamService::Of(*m_pDevice);
  ASSERT_TRUE(pRecords != nullptr && pPlaybacks != nullptr);
  pRecords->Recordings().Clear();
  const uint64_t qwNine = kDayMs + 9 * 60 * kMinuteMs;
  const uint64_t qwTen = kDayMs + 10 * 60 * kMinuteMs;
  ASSERT_EQ(5u, pRecords->Recordings().AddGenerated(SmallPictures(1), qwNine, qwNine + 5 * kMinuteMs, kMinuteMs, 1));
  ASSERT_EQ(5u, pRecords->Recordings().AddGenerated(SmallPictures(1), qwTen, qwTen + 5 * kMinuteMs, kMinuteMs, 4));
  DVSADevice* pDevice = LoggedIn();
  ASSERT_TRUE(pDevice->IsLoggedIn());
  HistoryStreamCreatePara stCondition{};
  stCondition.m_dwDiskGroup = 1;
  stCondition.m_stBeginTime = {2025, 6, 1, 0, 0, 0};
  stCondition.m_stEndTime = {2025, 6, 1, 23, 59, 59};
  stCondition.m_dwTransportType = 1;
  NCL::Playback* pPlayback = pDevice->CreatePlayback(stCondition, 1, NewSurface());
  ASSERT_NE(nullptr, pPlayback);
  ASSERT_TRUE(pPlayback->SearchFiles());
  ASSERT_TRUE(pPlayback->HasSections());
  pPlayback->SetRecordType(4);
  EXPECT_EQ(10 * 3600, pPlayback->GetBeginSeconds());
  EXPECT_EQ(10 * 3600 + 5 * 60, pPlayback->GetEndSeconds());
  ASSERT_EQ(0, pPlayback->Start());

  auto devicePlayback = [&](DeviceSim::CHistoryStreamService::tagPlaybackState& stState) {
    for (uint32_t dwFlag : pPlaybacks->MediaFlags()) {
      if (pPlaybacks->GetState(dwFlag, stState)) return true;
    }
    return false;
  };
  DeviceSim::CHistoryStreamService::tagPlaybackState stState;
  ASSERT_TRUE(WaitUntil([&] { return devicePlayback(stState) && stState.dwFramesSent >= 10; }));
  EXPECT_TRUE(WaitUntil([&] {
    const int32_t nPlayed = pPlayback->GetPlayedSeconds();
    return nPlayed >= 10 * 3600 && nPlayed <= 10 * 3600 + 5 * 60;
  })) << pPlayback->GetPlayedSeconds();

  ASSERT_TRUE(pPlayback->Pause());
  EXPECT_EQ(NCL::Playback::ePaused, pPlayback->GetState());
  EXPECT_TRUE(WaitUntil([&] { return devicePlayback(stState) && !stState.bStarted; }));
  ASSERT_TRUE(pPlayback->Resume());
  EXPECT_TRUE(WaitUntil([&] { return devicePlayback(stState) && stState.bStarted; }));
  ASSERT_TRUE(pPlayback->SetPosition({2025, 6, 1, 10, 3, 0}));
  EXPECT_TRUE(WaitUntil([&] { return pPlayback->GetPlayedSeconds() >= 10 * 3600 + 3 * 60; }))
      << pPlayback->GetPlayedSeconds();
  ASSERT_TRUE(devicePlayback(stState));
  const uint32_t dwSpeedBefore = stState.dwSpeed;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(pPlayback->ChangeSpeed(1));
  EXPECT_TRUE(WaitUntil([&] { return devicePlayback(stState) && stState.dwSpeed != dwSpeedBefore; }))
      << "from the third step the device is asked for a faster stream";
  EXPECT_TRUE(pPlayback->Stop());
  EXPECT_EQ(NCL::Playback::eStopped, pPlayback->GetState());
  EXPECT_TRUE(WaitUntil([&] { return pPlaybacks->MediaFlags().empty(); }));
}

}  // namespace
