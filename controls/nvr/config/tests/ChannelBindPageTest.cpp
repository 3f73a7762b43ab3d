/*
 * Checks the channel binding page from its row logic up to the widget, against a fake unit that
 * records calls and returns queued results. Tests put channel records into the fake, load them
 * into the shared config store and read rows derived from them; deletion and refresh then go
 * through the fake again. Results must be queued before the action that uses them, as they are
 * handed out in call order. The one-key source is tested on its own with a temporary key file, and
 * the widget test at the end drives the same functions through buttons, prompts and the timer.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cstring>
#include <filesystem>

#include "CChannelBindPage.h"
#include "CConfigFrame.h"
#include "CKeyStore.h"
#include "CSecretBox.h"
#include "ChannelBindPage.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "PageSupport.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;

// A record that counts as bound: stream mode and server both enabled, with the given connect
// state. dwChannel counts from 0, so the default 2 appears as source channel 3 in the list.
DecoderChannelInfo Bound(uint32_t dwState, const char* pszAddress = "192.168.1.64", uint32_t dwChannel = 2) {
  DecoderChannelInfo stInfo{};
  stInfo.m_dwGetStreamMode = 1;
  stInfo.m_dwConnectState = dwState;
  stInfo.m_stPrivateServer.m_dwEnable = 1;
  std::strcpy(stInfo.m_stPrivateServer.m_stUserLogin.ServerIP, pszAddress);
  stInfo.m_stPrivateServer.m_stRealStream.m_dwChannel = dwChannel;
  return stInfo;
}

class ChannelBindPageTest : public ConfigFixture {
 protected:
  // The records have to be in the fake before Load, which reads them into the store. The ASSERT
  // ends only this helper; the calling test goes on after a failure.
  void LoadWith(int32_t nChannels, const std::vector<std::pair<uint32_t, DecoderChannelInfo>>& vecInfo, int32_t nMode = 0,
                uint32_t dwMask = 0) {
    tagDeviceBlocks stBlocks(nChannels);
    stBlocks.stCustom.VdResMode.Mode = nMode;
    stBlocks.stCustom.VdResMode.ChannelMask = dwMask;
    for (const auto& [dwChannel, stInfo] : vecInfo) fake.SetDecoderChannelInfo(dwChannel, stInfo);
    ASSERT_EQ(Load(stBlocks), 0);
  }
};

TEST_F(ChannelBindPageTest, RowStates) {
  DecoderChannelInfo stSwitchOff = Bound(0);
  // The server entry stays enabled and the state is 0, so only the stream mode separates this
  // record from a connected one.
  stSwitchOff.m_dwGetStreamMode = 0;
  // Channel 5 gets no record at all and must read as not bound.
  LoadWith(6, {{0, Bound(0)}, {1, Bound(21)}, {2, Bound(22)}, {3, Bound(23)}, {4, stSwitchOff}});
  const std::vector<NvrConfig::tagBindRow> vecRows = NvrConfig::BindRows();
  ASSERT_EQ(vecRows.size(), 6u);
  EXPECT_EQ(vecRows[0].strChannel, "1");
  EXPECT_EQ(vecRows[0].strAddress, "192.168.1.64");
  EXPECT_EQ(vecRows[0].strSourceChannel, "3");
  const char* kStates[] = {"IDS_STATE_CONT_OK",   "IDS_STATE_CONT_USER_ERR", "IDS_STATE_CONT_PASS_ERR",
                           "IDS_STRTE_CONT_FAIL", "IDS_STR_NO_BIND",         "IDS_STR_NO_BIND"};
  for (int n = 0; n < 6; ++n) EXPECT_STREQ(vecRows[n].pszStateKey, kStates[n]) << n;
  // The record still holds an address, but a row that is not bound leaves it blank.
  EXPECT_TRUE(vecRows[4].strAddress.empty());
}

TEST_F(ChannelBindPageTest, AnalogChannelsInModeThree) {
  // Mask 15 covers channels 0 to 3. In mode 3 the channels outside it are shown as analog, even
  // channel 5, which has a bound record.
  LoadWith(8, {{5, Bound(0)}}, 3, 15);
  const std::vector<NvrConfig::tagBindRow> vecRows = NvrConfig::BindRows();
  for (int n = 0; n < 8; ++n)
    EXPECT_STREQ(vecRows[n].pszStateKey, n < 4 ? "IDS_STR_NO_BIND" : "IDS_STRTE_CONT_SIMULATE_CHANNEL") << n;
  // In another mode the mask means nothing.
  CConfigStore::Instance().m_stCustom.stWorking.VdResMode.Mode = 2;
  // With mode 2 the same channel 5 is judged by its record again.
  EXPECT_STREQ(NvrConfig::BindRows()[5].pszStateKey, "IDS_STATE_CONT_OK");
}

TEST_F(ChannelBindPageTest, DeleteSendsOnlyForBoundRecordsAndTellsRefusals) {
  // Record 10 lies beyond the channel count; delete all still drops it.
  LoadWith(16, {{1, Bound(0)}, {10, Bound(0)}});
  // Nothing is bound on channel 0, so the delete counts as done without a request to the device.
  EXPECT_TRUE(NvrConfig::DeleteBinding(fake, kUser, 0));
  EXPECT_TRUE(fake.CallsOf("KestoCIU_DecoderDynamicDisconnect").empty());
  EXPECT_TRUE(NvrConfig::DeleteBinding(fake, kUser, 1));
  EXPECT_EQ(fake.CallsOf("KestoCIU_DecoderDynamicDisconnect").at(0).vecArguments, (std::vector<int64_t>{kUser, 1, 1}));
  fake.ClearCalls();
  // Results are used in call order: 0 goes to channel 1 and the refusal 20 to channel 10.
  fake.QueueResult("KestoCIU_DecoderDynamicDisconnect", 0);
  fake.QueueResult("KestoCIU_DecoderDynamicDisconnect", 20);
  // The returned list names the refused channels; the refusal does not undo the success on channel
  // 1.
  EXPECT_EQ(NvrConfig::DeleteAllBindings(fake, kUser), std::vector<int32_t>{10});
  EXPECT_EQ(fake.CallsOf("KestoCIU_DecoderDynamicDisconnect").size(), 2u);
  // The working copy is not changed.
  EXPECT_EQ(CConfigStore::Instance().m_stDecoderChannels.astWorking[1].m_stPrivateServer.m_dwEnable, 1u);
}

TEST_F(ChannelBindPageTest, RefreshKeepsTheRowsAfterAFailureAndGoesOn) {
  LoadWith(3, {{0, Bound(0)}});
  NvrConfig::CBindRefresh refresh;
  // The last argument says whether the page is visible; when it is false the tick returns no rows
  // and sends nothing.
  EXPECT_TRUE(refresh.Tick(fake, kUser, false).empty());
  EXPECT_TRUE(fake.CallsOf("KestoCIU_DecoderGetChannelInformation").empty());
  fake.SetDecoderChannelInfo(0, Bound(22));
  auto vecRows = refresh.Tick(fake, kUser, true);
  ASSERT_EQ(vecRows.size(), 3u);
  EXPECT_STREQ(vecRows[0].second.pszStateKey, "IDS_STATE_CONT_PASS_ERR");
  EXPECT_FALSE(refresh.AnyStale());
  // Channel 1's request fails: channel 0 is fresh, channels 1 and 2 keep their rows, stale.
  fake.ClearCalls();
  // The first channel succeeds and the second fails. The tick stops there, so channel 2 is not
  // asked and two calls are counted.
  fake.QueueResult("KestoCIU_DecoderGetChannelInformation", 0);
  fake.QueueResult("KestoCIU_DecoderGetChannelInformation", 19);
  vecRows = refresh.Tick(fake, kUser, true);
  // Only rows read in this tick are returned, so the caller leaves the others as they are.
  ASSERT_EQ(vecRows.size(), 1u);
  EXPECT_EQ(vecRows[0].first, 0);
  EXPECT_FALSE(refresh.Stale(0));
  EXPECT_TRUE(refresh.Stale(1));
  EXPECT_TRUE(refresh.Stale(2));
  EXPECT_EQ(fake.CallsOf("KestoCIU_DecoderGetChannelInformation").size(), 2u);
  // Two more failing ticks: each asks again.
  for (int n = 0; n < 2; ++n) {
    fake.QueueResult("KestoCIU_DecoderGetChannelInformation", 19);
    EXPECT_TRUE(refresh.Tick(fake, kUser, true).empty());
    // Channel 0 was fresh before; now its own request fails, so it becomes stale as well.
    EXPECT_TRUE(refresh.Stale(0));
  }
  // Two calls from the tick that failed halfway, and one from each of the two that failed at the
  // first channel.
  EXPECT_EQ(fake.CallsOf("KestoCIU_DecoderGetChannelInformation").size(), 4u);
  // The device answers again: every row comes back and nothing is stale.
  fake.SetDecoderChannelInfo(0, Bound(21));
  vecRows = refresh.Tick(fake, kUser, true);
  ASSERT_EQ(vecRows.size(), 3u);
  EXPECT_STREQ(vecRows[0].second.pszStateKey, "IDS_STATE_CONT_USER_ERR");
  EXPECT_FALSE(refresh.AnyStale());
}

TEST(ChannelBindPageSourceTest, DefaultsStoredValuesAndTheSealedPassword) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("nvrbind-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  KestoPlatform::CSecretBox box((folder / "secret.key").string());
  Settings::CKeyStore store;
  // The store is still empty here, so every value comes from the defaults.
  NvrConfig::tagOneKeySource stSource = NvrConfig::OneKeySource(store, box);
  EXPECT_EQ(stSource.strAddress, "192.168.1.10");
  EXPECT_EQ(stSource.dwPort, 5050u);
  EXPECT_EQ(stSource.strUser, "admin");
  EXPECT_EQ(stSource.strPassword, "480372");

  ASSERT_EQ(store.CreateKey(NvrConfig::kOneKeyBindKey), Settings::eStoreResult::eOk);
  store.SetText(NvrConfig::kOneKeyBindKey, "Address", "10.1.1.9");
  // 70000 is above 65535, the largest port number.
  store.SetText(NvrConfig::kOneKeyBindKey, "Port", "70000");  // not a port: the default stays
  store.SetText(NvrConfig::kOneKeyBindKey, "Password", "clear-one");
  // This read also writes: a password found in clear is replaced in the store by its sealed form.
  stSource = NvrConfig::OneKeySource(store, box);
  EXPECT_EQ(stSource.strAddress, "10.1.1.9");
  EXPECT_EQ(stSource.dwPort, 5050u);
  EXPECT_EQ(stSource.strPassword, "clear-one");
  // The clear password was sealed at that read, and opens to the same text.
  std::string strStored;
  ASSERT_EQ(store.GetText(NvrConfig::kOneKeyBindKey, "Password", strStored), Settings::eStoreResult::eOk);
  EXPECT_TRUE(KestoPlatform::CSecretBox::IsSealed(strStored));
  // The caller gets the same text whether the stored password was clear or sealed.
  EXPECT_EQ(NvrConfig::OneKeySource(store, box).strPassword, "clear-one");

  const DecoderDynamicConnectPara stRecord = NvrConfig::OneKeyRecord(stSource);
  const DecoderPrivateServerInfo& stServer = stRecord.m_stPrivateServer;
  EXPECT_EQ(stServer.m_dwEnable + stServer.m_dwDeviceProtocolValue + stServer.m_dwStreamSourceValue, 3u);
  EXPECT_STREQ(stServer.m_stUserLogin.ServerIP, "10.1.1.9");
  EXPECT_EQ(stServer.m_stUserLogin.CommandPort, 5050u);
  EXPECT_STREQ(stServer.m_stUserLogin.UPass, "clear-one");
  // Channel numbers in the record start at 0, so this asks for the first channel of the source
  // device.
  EXPECT_EQ(stServer.m_stRealStream.m_dwChannel, 0u);
  EXPECT_EQ(stServer.m_stRealStream.m_dwTransferMode + stServer.m_stRealStream.m_dwMediaType, 2u);
  std::filesystem::remove_all(folder);
}

// Adds what the real page needs: the Qt application, the language file and recorded prompts in
// place of message boxes.
class ChannelBindPageWidgetTest : public ChannelBindPageTest {
 protected:
  void SetUp() override {
    KestoTest::QtApplication();
    ChannelBindPageTest::SetUp();
    // The widget test compares translated texts, so it cannot run without the language file.
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(NVRCONFIG_LANGUAGE_FILE));
    // The prompts are shared by all pages and these handlers capture the fixture, so TearDown has
    // to reset them before the fixture is gone.
    NvrConfig::PagePrompts().fnAsk = [this](QWidget*, const char* pszKey) {
      vecAsked.emplace_back(pszKey);
      return bAnswer;
    };
    NvrConfig::PagePrompts().fnTell = [this](QWidget*, const char* pszKey) { vecTold.emplace_back(pszKey); };
  }
  void TearDown() override {
    NvrConfig::ResetPagePrompts();
    NvrCommon::LanguageDoc::Unload();
    ChannelBindPageTest::TearDown();
  }
  // The answer given to every question; it starts as No, so a test has to opt in to a Yes.
  bool bAnswer = false;
  std::vector<std::string> vecAsked, vecTold;
};

TEST_F(ChannelBindPageWidgetTest, ListButtonsAndTheRefresh) {
  LoadWith(4, {{2, Bound(0)}});
  NvrConfig::CChannelBindPage page;
  // Supplies an empty source, so one-key binding does not depend on stored settings.
  page.m_fnSource = [] { return NvrConfig::tagOneKeySource{}; };
  page.LoadPage();
  ASSERT_EQ(page.m_pList->rowCount(), 4);
  EXPECT_EQ(page.m_pList->item(2, 1)->text(), QStringLiteral("192.168.1.64"));
  EXPECT_EQ(page.m_pList->item(2, 2)->text(), QStringLiteral("3"));
  EXPECT_EQ(page.m_pList->item(0, 3)->text(), QStringLiteral("未绑定"));
  EXPECT_EQ(page.m_pTimer->interval(), 5000);

  // One-key binding answered No sends nothing; Yes sends channel 0's record; a refusal is told.
  page.m_pOneKey->click();
  EXPECT_EQ(vecAsked, std::vector<std::string>{"IDS_TIP_ONEKEYDIND"});
  EXPECT_TRUE(fake.CallsOf("KestoCIU_DecoderDynamicConnect").empty());
  bAnswer = true;
  // Queued after the No, so the refusal meets the request that the Yes sends.
  fake.QueueResult("KestoCIU_DecoderDynamicConnect", 20);
  page.m_pOneKey->click();
  ASSERT_EQ(fake.CallsOf("KestoCIU_DecoderDynamicConnect").size(), 1u);
  EXPECT_EQ(fake.CallsOf("KestoCIU_DecoderDynamicConnect")[0].vecArguments, (std::vector<int64_t>{kUser, 0}));
  EXPECT_EQ(vecTold, std::vector<std::string>{"IDS_OPERFAILED"});

  // Delete: nothing without a selection; the selected bound row's channel otherwise.
  page.m_pDelete->click();
  EXPECT_TRUE(fake.CallsOf("KestoCIU_DecoderDynamicDisconnect").empty());
  // A row's position is its channel number, so selecting row 2 deletes the binding of channel 2.
  page.m_pList->selectRow(2);
  page.m_pDelete->click();
  ASSERT_EQ(fake.CallsOf("KestoCIU_DecoderDynamicDisconnect").size(), 1u);
  EXPECT_EQ(fake.CallsOf("KestoCIU_DecoderDynamicDisconnect")[0].vecArguments, (std::vector<int64_t>{kUser, 2, 1}));

  // Hidden: the timer asks nothing. Shown: the states the device reports now.
  page.OnTimer();
  EXPECT_TRUE(fake.CallsOf("KestoCIU_DecoderGetChannelInformation").empty());
  // The page has to be visible for the timer to ask the device, and for the isVisible checks on
  // the stale line to mean anything.
  page.show();
  fake.SetDecoderChannelInfo(2, Bound(21));
  page.OnTimer();
  // One request for each of the four channels, bound or not.
  EXPECT_EQ(fake.CallsOf("KestoCIU_DecoderGetChannelInformation").size(), 4u);
  EXPECT_EQ(page.m_pList->item(2, 3)->text(), QStringLiteral("连接源设备失败：用户名错误"));
  EXPECT_FALSE(page.m_pStale->isVisible());

  // The device stops answering: the rows stay, greyed, the stale line shows, and every tick asks
  // again; when it answers, the rows follow it and the line goes.
  fake.ClearCalls();
  for (int n = 0; n < 2; ++n) {
    // One failure per tick is enough, since the first failed request ends the tick; that is why
    // two ticks make two calls.
    fake.QueueResult("KestoCIU_DecoderGetChannelInformation", 19);
    page.OnTimer();
    EXPECT_TRUE(page.m_pStale->isVisible());
    EXPECT_EQ(page.m_pList->item(2, 3)->text(), QStringLiteral("连接源设备失败：用户名错误"));
    EXPECT_EQ(page.m_pList->item(2, 3)->foreground().color(), QColor(Qt::gray));
  }
  EXPECT_EQ(fake.CallsOf("KestoCIU_DecoderGetChannelInformation").size(), 2u);
  fake.SetDecoderChannelInfo(2, Bound(22));
  page.OnTimer();
  EXPECT_FALSE(page.m_pStale->isVisible());
  EXPECT_EQ(page.m_pList->item(2, 3)->text(), QStringLiteral("连接源设备失败：密码错误"));
  EXPECT_NE(page.m_pList->item(2, 3)->foreground().color(), QColor(Qt::gray));
}

}  // namespace
}  // namespace NvrConfigTest
