#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ActiveDeviceContext.h"
#include "CConfigMirror.h"
#include "DVSADevice.h"
#include "NclLibrary.h"
#include "NclTestSupport.h"
#include "Playback.h"
#include "Preview.h"

namespace {

using NCL::DVSADevice;
using NclTest::ShortNames;
using NclTest::tagLoginBlocks;

// A device logged in to a fake NVR of some channels, with the calls of the login forgotten.
class CDeviceTest : public NclTest::CNclTest {
 protected:
  std::unique_ptr<DVSADevice> LoggedIn(int iChannels, tagLoginBlocks* pBlocks = nullptr) {
    tagLoginBlocks blocks(iChannels);
    blocks.Script(m_fake);
    auto pDevice = std::make_unique<DVSADevice>("10.0.0.5");
    EXPECT_EQ(0, pDevice->Login("admin", "pw", 5050));
    if (pBlocks != nullptr) *pBlocks = std::move(blocks);
    m_fake.ClearCalls();
    return pDevice;
  }
};

TEST_F(CDeviceTest, StartUpAndCleanUpAreTrueOnlyForTheCallThatDidIt) {
  EXPECT_TRUE(NCL::StartUp());
  m_fake.QueueResult("KestoCIU_StartUp", 13);
  EXPECT_FALSE(NCL::StartUp()) << "started already";
  EXPECT_TRUE(NCL::CleanUp());
  m_fake.QueueResult("KestoCIU_CleanUp", 2);
  EXPECT_FALSE(NCL::CleanUp());
}

TEST_F(CDeviceTest, RefreshReadsInformationNameAndChannelNamesAgain) {
  DVSADevice loggedOut("10.0.0.5");
  EXPECT_FALSE(loggedOut.RefreshInfo());
  EXPECT_TRUE(m_fake.Calls().empty());

  tagLoginBlocks blocks;
  auto pDevice = LoggedIn(20, &blocks);
  NCL::CConfigMirror& mirror = NCL::CConfigMirror::Instance();
  const DeviceCfgStruct stWorkingBefore = mirror.m_stDeviceSettings.stWorking;
  // After the reconnect the device tells other names and 3 channels fewer.
  NclTest::SetUnits(blocks.pDeviceSettings->DvrAlias_1.Name, u"新名字");
  for (int i = 0; i < 16; ++i) NclTest::SetUnits(blocks.pPicture->ChName_1[i].Name, u"N" + std::u16string(1, u'a' + i));
  blocks.pDeviceInfo->VideoInChannels = 13;
  blocks.pDeviceInfo->BoardType = 0x220;
  blocks.Script(m_fake);
  ASSERT_TRUE(pDevice->RefreshInfo());
  std::vector<std::pair<int64_t, int64_t>> vecReads;
  for (const NCL::tagCiuCall& call : m_fake.CallsOf("KestoCIU_GetConfig"))
    vecReads.emplace_back(call.vecArguments[1], call.vecArguments[2]);
  EXPECT_EQ((std::vector<std::pair<int64_t, int64_t>>{{123, 0xFFFFFFFF}, {125, 0xFFFFFFFF}, {105, 0x80}}), vecReads);
  EXPECT_EQ("新名字", pDevice->GetName());
  EXPECT_EQ(0x220, pDevice->GetDeviceType());
  EXPECT_EQ(0x220u, mirror.m_stDeviceInfo.stWorking.BoardType);
  EXPECT_EQ(20, pDevice->GetChannelCount()) << "the channel list is not rebuilt";
  EXPECT_EQ("Nm", pDevice->GetChannel(12)->GetName());
  EXPECT_EQ("通道N", pDevice->GetChannel(13)->GetName()) << "beyond the staged count the names stay";
  EXPECT_EQ(20, NvrCommon::ActiveDeviceContext().wChannelCount);
  EXPECT_EQ(0, std::memcmp(&stWorkingBefore, &mirror.m_stDeviceSettings.stWorking, sizeof stWorkingBefore))
      << "the working copy is the configuration pages'";

  m_fake.QueueResult("KestoCIU_GetConfig", 19);
  EXPECT_FALSE(pDevice->RefreshInfo());
  blocks.pDeviceSettings->Valid = 0;
  blocks.Script(m_fake);
  EXPECT_FALSE(pDevice->RefreshInfo());
}

TEST_F(CDeviceTest, TalkBackStartsAndStops) {
  struct tagCase {
    const char* pszCase;
    int32_t nConnect, nStart, nDisconnect;
    bool bStarted;
    int32_t nHandleAfter;
    std::vector<std::string> vecCalls;
  };
  const tagCase cases[] = {
      {"started", 0, 0, 0, true, 100, {"VoiceStreamConnect", "StreamMediaControl"}},
      {"connect refused", 20, 0, 0, false, -1, {"VoiceStreamConnect"}},
      {"start refused, disconnected", 0, 1, 0, false, -1,
       {"VoiceStreamConnect", "StreamMediaControl", "VoiceStreamDisconnect"}},
      {"start refused, disconnect refused", 0, 1, 3, false, 100,
       {"VoiceStreamConnect", "StreamMediaControl", "VoiceStreamDisconnect"}},
  };
  for (const tagCase& stCase : cases) {
    SCOPED_TRACE(stCase.pszCase);
    TearDown();
    SetUp();
    auto pDevice = LoggedIn(1);
    NCL::CFakeCiu fake;  // fresh handles for each case
    NCL::SetCiu(&fake);
    fake.QueueResult("KestoCIU_VoiceStreamConnect", stCase.nConnect);
    fake.QueueResult("KestoCIU_StreamMediaControl", stCase.nStart);
    if (stCase.nStart != 0) fake.QueueResult("KestoCIU_VoiceStreamDisconnect", stCase.nDisconnect);
    EXPECT_EQ(stCase.bStarted, pDevice->StartTalk());
    EXPECT_EQ(stCase.nHandleAfter, pDevice->GetTalkHandle());
    EXPECT_EQ(stCase.vecCalls, ShortNames(fake.CallNames()));
    VoiceStreamConnectPara stVoice;
    std::memcpy(&stVoice, fake.CallsOf("KestoCIU_VoiceStreamConnect")[0].vecRecord.data(), sizeof stVoice);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 1}),
              (std::vector<int32_t>{stVoice.m_nChannel, stVoice.m_nVoiceMode, stVoice.m_nTransferMode}));
    EXPECT_EQ(pDevice->GetHandle(), fake.CallsOf("KestoCIU_VoiceStreamConnect")[0].vecArguments[0]);
    if (stCase.bStarted) {
      EXPECT_EQ((std::vector<int64_t>{100, 1}), fake.CallsOf("KestoCIU_StreamMediaControl")[0].vecArguments);
      fake.ClearCalls();
      fake.QueueResult("KestoCIU_VoiceStreamDisconnect", 19);
      EXPECT_FALSE(pDevice->StopTalk()) << "a refused disconnect keeps the talk-back";
      EXPECT_TRUE(pDevice->IsTalking());
      EXPECT_TRUE(pDevice->StopTalk());
      EXPECT_FALSE(pDevice->IsTalking());
      EXPECT_EQ((std::vector<int64_t>{100, 2}), fake.CallsOf("KestoCIU_StreamMediaControl")[0].vecArguments);
    }
    pDevice->StopTalk();
    NCL::SetCiu(&m_fake);
    pDevice.reset();
  }
}

FileQueryResult File(const char* pszName, const char* pszTime, uint32_t dwSize, uint32_t dwLock) {
  FileQueryResult stRecord{};
  std::strncpy(stRecord.m_szFileName, pszName, sizeof stRecord.m_szFileName);
  std::memcpy(stRecord.m_szCreateTime, pszTime, std::min<std::size_t>(std::strlen(pszTime), 15));
  stRecord.m_dwDataSize = dwSize;
  stRecord.m_dwLock = dwLock;
  return stRecord;
}

TEST_F(CDeviceTest, RemoteFileQueriesBearNineteenBusyAnswersNotTwenty) {
  auto pDevice = LoggedIn(4);
  for (int i = 0; i < 19; ++i) m_fake.QueueFileQueryAnswer(2);
  m_fake.QueueFileQueryAnswer(0, File("/pic/ch1_0830.jpg", "20240315083005", 70000, 1));
  m_fake.QueueFileQueryAnswer(0, File("/pic/ch1_0900.jpg", "20240315090000", 71000, 0));
  std::vector<NCL::PlaybackFileItem> vecRows;
  ASSERT_TRUE(pDevice->QueryRemoteFiles(1, {2024, 3, 15, 0, 0, 0}, {2024, 3, 15, 23, 59, 59}, vecRows));
  ASSERT_EQ(2u, vecRows.size());
  EXPECT_EQ("/pic/ch1_0830.jpg", vecRows[0].strPath);
  EXPECT_EQ(70000u, vecRows[0].dwSize);
  EXPECT_EQ(1, vecRows[0].nLock);
  EXPECT_EQ((NCL::QueryTime{2024, 3, 15, 8, 30, 5}), vecRows[0].stBegin);
  EXPECT_EQ((NCL::QueryTime{2024, 3, 15, 9, 0, 0}), vecRows[1].stBegin);
  FileQueryPara stCondition;
  std::memcpy(&stCondition, m_fake.CallsOf("KestoCIU_FileQueryConnect")[0].vecRecord.data(), sizeof stCondition);
  EXPECT_EQ(1u, stCondition.m_dwChannel);
  EXPECT_EQ(0u, stCondition.m_dwFileType);
  EXPECT_STREQ("20240315000000", stCondition.m_szStartTime);
  EXPECT_STREQ("20240315235959", stCondition.m_szStopTime);
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_FileQueryDisconnect").size());
  EXPECT_EQ(22u, m_fake.CallsOf("KestoCIU_FileQueryNext").size()) << "19 busy, 2 files and the end";

  // The busy answers count over the whole query, files between them or not.
  m_fake.ClearCalls();
  for (int i = 0; i < 10; ++i) m_fake.QueueFileQueryAnswer(2);
  m_fake.QueueFileQueryAnswer(0, File("/pic/a.jpg", "20240315083005", 1, 0));
  for (int i = 0; i < 10; ++i) m_fake.QueueFileQueryAnswer(2);
  vecRows.clear();
  EXPECT_FALSE(pDevice->QueryRemoteFiles(1, {2024, 3, 15, 0, 0, 0}, {2024, 3, 15, 23, 59, 59}, vecRows));

  m_fake.ClearCalls();
  for (int i = 0; i < 20; ++i) m_fake.QueueFileQueryAnswer(2);
  vecRows.clear();
  EXPECT_FALSE(pDevice->QueryRemoteFiles(1, {2024, 3, 15, 0, 0, 0}, {2024, 3, 15, 23, 59, 59}, vecRows));
  EXPECT_EQ(20u, m_fake.CallsOf("KestoCIU_FileQueryNext").size());
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_FileQueryDisconnect").size());
  EXPECT_TRUE(Logged("查询远程图片信息，忙的次数超过20次，断开文件查询并返回失败"));

  // The device's own end-of-list answer, as the client library passes it on, ends it as well.
  m_fake.ClearCalls();
  m_fake.QueueFileQueryAnswer(0, File("/pic/last.jpg", "20240315100000", 5, 0));
  m_fake.QueueFileQueryAnswer(41);
  vecRows.clear();
  EXPECT_TRUE(pDevice->QueryRemoteFiles(1, {2024, 3, 15, 0, 0, 0}, {2024, 3, 15, 23, 59, 59}, vecRows));
  EXPECT_EQ(1u, vecRows.size());

  // A failed answer ends the query; a refused connect asks nothing further.
  m_fake.ClearCalls();
  m_fake.QueueFileQueryAnswer(1);
  EXPECT_FALSE(pDevice->QueryRemoteFiles(1, {2024, 3, 15, 0, 0, 0}, {2024, 3, 15, 23, 59, 59}, vecRows));
  EXPECT_EQ(1u, m_fake.CallsOf("KestoCIU_FileQueryDisconnect").size());
  m_fake.ClearCalls();
  m_fake.QueueResult("KestoCIU_FileQueryConnect", 19);
  EXPECT_FALSE(pDevice->QueryRemoteFiles(1, {2024, 3, 15, 0, 0, 0}, {2024, 3, 15, 23, 59, 59}, vecRows));
  EXPECT_EQ((std::vector<std::string>{"FileQueryConnect"}), ShortNames(m_fake.CallNames()));
}

TEST_F(CDeviceTest, DayMarksPlaybacksAndTheDownloadThatIsNot) {
  auto pDevice = LoggedIn(4);
  m_fake.SetDataExistMask(0x80000001);
  uint32_t dwMask = 0;
  ASSERT_TRUE(pDevice->DataExistCheck(2, 1, 0, "202403", dwMask));
  EXPECT_EQ(0x80000001u, dwMask);
  EXPECT_EQ((std::vector<int64_t>{0, 2, 1, 0}), m_fake.CallsOf("KestoCIU_DataExistCheck")[0].vecArguments);
  EXPECT_EQ("202403", m_fake.CallsOf("KestoCIU_DataExistCheck")[0].strText);
  m_fake.QueueResult("KestoCIU_DataExistCheck", 20);
  dwMask = 7;
  EXPECT_FALSE(pDevice->DataExistCheck(2, 1, 0, "202403", dwMask));
  EXPECT_EQ(7u, dwMask);

  HistoryStreamCreatePara stCondition{};
  EXPECT_EQ(nullptr, pDevice->CreatePlayback(stCondition, 4, 0)) << "no channel 4";
  NCL::Playback* pFirst = pDevice->CreatePlayback(stCondition, 0, 0x10);
  NCL::Playback* pSecond = pDevice->CreatePlayback(stCondition, 3, 0x11);
  ASSERT_NE(nullptr, pFirst);
  ASSERT_NE(nullptr, pSecond);
  NCL::Playback stranger(stCondition, nullptr, 0);
  EXPECT_TRUE(pDevice->DestroyPlayback(&stranger)) << "one it does not hold";
  EXPECT_EQ(2u, pDevice->GetPlaybacks().size());
  EXPECT_TRUE(pDevice->DestroyPlayback(pFirst));
  ASSERT_EQ(1u, pDevice->GetPlaybacks().size());
  EXPECT_EQ(pSecond, pDevice->GetPlaybacks()[0].get());

  m_fake.ClearCalls();
  EXPECT_EQ(-1, pDevice->DownloadFile(NCL::PlaybackFileItem{}, "/tmp/x"));
  EXPECT_TRUE(m_fake.Calls().empty());
}

int32_t Ignore(int32_t, const MediaFrameInformation*, void*) { return 0; }

TEST_F(CDeviceTest, DestructionStopsPlaybackThenTalkBackThenLogsOutThenStopsStreams) {
  auto pDevice = LoggedIn(2);
  NCL::SetPreviewMediaCallback(&Ignore);
  HistoryStreamCreatePara stCondition{};
  stCondition.m_stBeginTime = {2024, 3, 1, 0, 0, 0};
  stCondition.m_stEndTime = {2024, 3, 1, 23, 59, 59};
  HistoryQueryResult stSection{};
  std::memcpy(stSection.m_szStartTime, "20240301080000", 14);
  std::memcpy(stSection.m_szStopTime, "20240301090000", 14);
  stSection.m_dwRecordType = 1;
  m_fake.QueueSectionQueryAnswer(stSection);
  NCL::Playback* pPlayback = pDevice->CreatePlayback(stCondition, 1, 0x20);
  ASSERT_TRUE(pPlayback->SearchFiles());
  pPlayback->SetRecordType(15);
  ASSERT_EQ(0, pPlayback->Start());
  ASSERT_TRUE(pDevice->StartTalk());
  NCL::PreviewStartParams stParams;
  stParams.hWindow = 0x30;
  ASSERT_TRUE(pDevice->GetChannel(0)->GetPreview()->Start(stParams));
  m_fake.ClearCalls();

  pDevice.reset();
  EXPECT_EQ((std::vector<std::string>{"StreamStopSound", "HistoryStreamDestroy", "StreamMediaControl",
                                      "VoiceStreamDisconnect", "UserLogout", "RealStreamDisconnect", "StreamStop"}),
            ShortNames(m_fake.CallNames()));
}

}  // namespace
