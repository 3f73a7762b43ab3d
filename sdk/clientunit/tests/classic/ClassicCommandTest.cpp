// The classic device commands through the exported functions against the virtual device's
// classic mode, as one table, and the events of the subscription: alarms, a lost heart beat
// and the restored connection.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ClassicServiceTestKit.h"

namespace {

using namespace ClassicServiceTestKit;
using DeviceSim::CClassicRemoteService;
using SessionTestKit::CEventCollector;

class CClassicCommandTest : public CClassicServiceTest {
 protected:
  // Returned by value, so a check works on the state as it was at the call and has to ask again to
  // see later changes.
  CClassicRemoteService::tagState State() { return Classic().Remote().State(); }
};

TEST_F(CClassicCommandTest, CommandsReachTheDeviceAndTheirAnswersAreJudged) {
  const int32_t h = m_hUser;
  // Four different values, so a swapped pair or a mix-up of inputs and outputs would show in the
  // checks.
  Classic().Remote().SetAlarmStates(0x11, 0x22, 0x33, 0x44);
  Classic().Remote().SetConfig(20, {1, 2, 3, 4, 5});
  // One buffer serves all the configuration cases. Each sets the fields it depends on before its
  // call, because the case before it leaves its own command and length behind.
  auto pConfig = std::make_unique<CfgInfoBuffer>();
  struct tagCase {
    const char* pszName;
    std::function<int32_t()> fnCall;
    int32_t iResult;
    // May be null, as in the shorter-buffer case, where the result code is all there is to check.
    std::function<void(const CClassicRemoteService::tagState&)> fnCheck;
  };
  uint32_t dwFirst = 0, dwSecond = 0;
  // For the record control, action 0 sets the channel's entry to 1 and action 2 sets it to 0.
  // Action 1 is refused with 4, and the missing entry for channel 4 shows that the device never
  // took it.
  const std::vector<tagCase> vecCases = {
      {"PTZ", [&] { return KestoClient_PTZControl(h, 2, 21, 5, 6, 7, 8); }, 0,
       [](const auto& st) {
         // The six values after the handle must arrive in the order of the call. They differ from
         // each other so that an exchange can't pass.
         EXPECT_EQ((std::vector<uint32_t>{2, 21, 5, 6, 7, 8}),
                   std::vector<uint32_t>(st.adwLastPtz, st.adwLastPtz + 6));
       }},
      {"record start", [&] { return KestoClient_RecordControl(h, 3, 0); }, 0,
       [](const auto& st) { EXPECT_EQ(1, st.mapRecording.at(3)); }},
      {"record stop", [&] { return KestoClient_RecordControl(h, 3, 2); }, 0,
       [](const auto& st) { EXPECT_EQ(0, st.mapRecording.at(3)); }},
      {"record type 1 asks for nothing", [&] { return KestoClient_RecordControl(h, 4, 1); }, 4,
       [](const auto& st) { EXPECT_EQ(0u, st.mapRecording.count(4)); }},
      {"alarm inputs", [&] { return KestoClient_AlarminStateGet(h, &dwFirst, &dwSecond); }, 0,
       [&](const auto&) {
         EXPECT_EQ(0x11u, dwFirst);
         EXPECT_EQ(0x22u, dwSecond);
       }},
      {"alarm outputs", [&] { return KestoClient_AlarmoutStateGet(h, &dwFirst, &dwSecond); }, 0,
       [&](const auto&) {
         EXPECT_EQ(0x33u, dwFirst);
         EXPECT_EQ(0x44u, dwSecond);
       }},
      {"configuration read",
       [&] {
         pConfig->m_dwMainCommand = 20;
         pConfig->m_dwAssistCommand = 0xFFFFFFFF;
         // A length of 0 doesn't limit the answer: the five stored bytes arrive and the length
         // field is set to 5.
         pConfig->m_dwConfigLen = 0;
         return KestoClient_GetConfig(h, pConfig.get());
       },
       0,
       [&](const auto&) {
         EXPECT_EQ(5u, pConfig->m_dwConfigLen);
         EXPECT_EQ((Bytes{1, 2, 3, 4, 5}), Bytes(pConfig->m_acConfig, pConfig->m_acConfig + 5));
       }},
      {"configuration read into a shorter buffer",
       [&] {
         pConfig->m_dwMainCommand = 20;
         // Any other length is taken as the room the caller has. Three bytes can't hold the five
         // the device answers with, so the call gives 4.
         pConfig->m_dwConfigLen = 3;
         return KestoClient_GetConfig(h, pConfig.get());
       },
       4, nullptr},
      {"configuration write",
       [&] {
         // A different id from the one read above, so the entry found at the device can only come
         // from this write.
         pConfig->m_dwMainCommand = 21;
         pConfig->m_dwAssistCommand = 7;
         pConfig->m_dwConfigLen = 3;
         pConfig->m_acConfig[0] = 9;
         pConfig->m_acConfig[1] = 8;
         pConfig->m_acConfig[2] = 7;
         return KestoClient_SetConfig(h, pConfig.get());
       },
       0,
       [](const auto& st) {
         EXPECT_EQ((std::vector<uint8_t>{9, 8, 7}), st.mapConfig.at(21));
         EXPECT_EQ(7u, st.mapConfigAssist.at(21));
       }},
      {"key frame", [&] { return KestoClient_ForceIFrame(h, 3); }, 0,
       [](const auto& st) {
         EXPECT_EQ(1u, st.dwKeyFrameRequests);
         EXPECT_EQ(3, st.byLastKeyFrameChannel);
       }},
      {"device control other than a reboot has no classic form",
       [&] { return KestoClient_DeviceControl(h, 2); }, 18,
       [](const auto& st) { EXPECT_EQ(0u, st.dwReboots); }},
  };
  for (const tagCase& stCase : vecCases) {
    SCOPED_TRACE(stCase.pszName);
    // EXPECT rather than ASSERT lets the remaining cases run after a failure. The check follows
    // its own call directly, since the two alarm cases share dwFirst and dwSecond.
    EXPECT_EQ(stCase.iResult, stCase.fnCall());
    if (stCase.fnCheck) stCase.fnCheck(State());
  }
  // The reboot is sent without waiting for an answer.
  EXPECT_EQ(0, KestoClient_DeviceControl(h, 1));
  // The call can return before the device has counted the reboot, hence the wait. The last table
  // case saw the count at 0, so the 1 comes from this call.
  EXPECT_TRUE(WaitFor([&] { return State().dwReboots == 1; }));
}

TEST_F(CClassicCommandTest, ConfigurationIdsBeyondOneByteSendNothing) {
  auto pConfig = std::make_unique<CfgInfoBuffer>();
  // 301 is 0x12D. Cut to one byte it would become 0x2D, or 45, and would address another
  // configuration, so both calls have to fail instead.
  pConfig->m_dwMainCommand = 301;
  pConfig->m_dwAssistCommand = 0xFFFFFFFF;
  pConfig->m_dwConfigLen = 4;
  // Taken first, because only the difference matters: an equal count afterwards means that neither
  // call sent a request.
  const uint32_t dwBefore = State().dwRemoteRequests;
  EXPECT_EQ(1, KestoClient_GetConfig(m_hUser, pConfig.get()));
  EXPECT_EQ(1, KestoClient_SetConfig(m_hUser, pConfig.get()));
  EXPECT_EQ(dwBefore, State().dwRemoteRequests);
}

TEST_F(CClassicCommandTest, AnAnswerWithoutItsReplyBitIsNoSuccess) {
  Classic().Remote().SetBadFlag(true);
  uint32_t dwFirst = 0, dwSecond = 0;
  EXPECT_EQ(1, KestoClient_PTZControl(m_hUser, 1, 2, 3, 4, 5, 6));
  EXPECT_EQ(1, KestoClient_RecordControl(m_hUser, 1, 0));
  EXPECT_EQ(1, KestoClient_AlarminStateGet(m_hUser, &dwFirst, &dwSecond));
  // The device did act: the answer's flag alone makes the result.
  EXPECT_EQ(1u, State().dwPtzCommands);
}

TEST_F(CClassicCommandTest, HandlesOfAnotherKindOrUnknownAreRefused) {
  CFrameCollector cFrames;
  const int32_t hLive = OpenLive(0, cFrames);
  ASSERT_GE(hLive, 512);
  const uint32_t dwLive = static_cast<uint32_t>(hLive);
  // The handle is valid but belongs to a live stream, so the functions for downloads, file queries
  // and voice give 3. Registering a download callback on it gives 1.
  EXPECT_EQ(3, KestoClient_FileDownloadDisconnect(hLive));
  EXPECT_EQ(1, KestoClient_FileDownloadCB(
                   hLive, [](int32_t, const uint8_t*, int32_t, void*) { return 0; }, nullptr));
  EXPECT_EQ(3, KestoClient_FileQueryDisconnect(hLive));
  EXPECT_EQ(3, KestoClient_VoiceStreamDisconnect(dwLive));
  EXPECT_NE(0, KestoClient_StreamMediaControl(dwLive + 1, 1));
  int32_t nVersion = 0;
  EXPECT_EQ(0, KestoClient_GetSDKVersionByHandle(m_hUser, &nVersion));
  EXPECT_EQ(1, nVersion);
  // The refused calls above must have left the stream alone: its own disconnect still succeeds.
  // The second one gives 3 because the handle is gone by then.
  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(dwLive));
  EXPECT_EQ(3, KestoClient_RealStreamDisconnect(dwLive));
  // Unknown users.
  StreamConnectPara stPara{0, 1, 1, {0, 0, 0}};
  int32_t hStream = -1;
  // No user is logged in under 900, so both calls answer 3, the same code as for a handle of the
  // wrong kind.
  EXPECT_EQ(3, KestoClient_RealStreamConnect(&hStream, 900, &stPara));
  EXPECT_EQ(3, KestoClient_PTZControl(900, 1, 2, 3, 4, 5, 6));
}

// Events through the exported subscription: an alarm notice, a lost heart beat, the restored
// connection.
class CClassicEventTest : public CClassicServiceTest {
 protected:
  // Works together with the 20 ms heart beats set below: both periods are short, so a muted device
  // is noticed within the time the test waits.
  uint32_t HeartBeatCheckPeriodMs() override { return 20; }
  DeviceSim::tagDeviceSettings DeviceSettings() override {
    DeviceSim::tagDeviceSettings stSettings = CClassicServiceTest::DeviceSettings();
    stSettings.dwHeartBeatIntervalMs = 20;
    return stSettings;
  }
  // Counts by event number, since alarms, losses and restorations arrive in one common list.
  std::size_t CountOf(CEventCollector& cEvents, uint32_t dwEvent) {
    std::size_t n = 0;
    for (const auto& st : cEvents.Calls()) n += st.dwEvent == dwEvent ? 1 : 0;
    return n;
  }
};

TEST_F(CClassicEventTest, TheSubscriptionDeliversAlarmsLossAndRestoration) {
  CEventCollector cEvents;
  // The mask is 7: bit 0 asks for event 1, bit 1 for event 2 and bit 2 for event 4.
  ASSERT_EQ(0, KestoClient_SubscribeEvent(m_hUser, 1 | 2 | 4, &CEventCollector::OnEvent, &cEvents));
  const std::vector<uint32_t> vecSessions = Classic().LoggedInSessions();
  ASSERT_EQ(1u, vecSessions.size());
  uint32_t dwUserValue = 0;
  EXPECT_TRUE(Classic().GetAlarmSubscription(vecSessions[0], dwUserValue));
  ASSERT_EQ(1u, Classic().SendAlarm(vecSessions[0], 3, 5));
  ASSERT_TRUE(WaitFor([&] { return CountOf(cEvents, 1) == 1; }));
  const auto stAlarm = cEvents.Calls()[0];
  EXPECT_EQ(m_hUser, stAlarm.hUser);
  // The device's alarm type 3 reaches the callback as 1, while the second value, 5, passes through
  // unchanged.
  EXPECT_EQ(1u, stAlarm.dwParam1);
  EXPECT_EQ(5u, stAlarm.dwParam2);
  EXPECT_EQ(0u, stAlarm.dwParam3);
  // No heart beat: event 2; the connection comes back: event 4.
  m_pDevice->Faults().MuteHeartBeats(true);
  ASSERT_TRUE(WaitFor([&] { return CountOf(cEvents, 2) >= 1; }));
  m_pDevice->Faults().MuteHeartBeats(false);
  ASSERT_TRUE(WaitFor([&] { return CountOf(cEvents, 4) >= 1; }));
  // The renewed subscription carries the alarms again.
  ASSERT_TRUE(WaitFor([&] { return Classic().LoggedInSessions().size() == 1; }));
  // The session id is asked for again, as the new connection needn't have the old one. The wait
  // above makes sure that there is an entry to index.
  ASSERT_EQ(1u, Classic().SendAlarm(Classic().LoggedInSessions()[0], 4, 9));
  ASSERT_TRUE(WaitFor([&] { return CountOf(cEvents, 1) == 2; }));
  // Type 4 arrives as 0, unlike type 3 before the loss.
  EXPECT_EQ(0u, cEvents.Calls().back().dwParam1);
  // Giving up event 1 also ends the subscription at the device, which the next line asks the
  // device itself about.
  ASSERT_EQ(0, KestoClient_UnSubscribeEvent(m_hUser, 1));
  EXPECT_FALSE(Classic().GetAlarmSubscription(Classic().LoggedInSessions()[0], dwUserValue));
}

}  // namespace
