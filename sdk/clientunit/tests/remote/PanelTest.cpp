// The front panel and the screen split through their exports against the virtual device: what
// they do to the device, and the panel's one result for every failure after the look-up.

#include <functional>
#include <string>

#include "../api/LogCapture.h"
#include "RemoteTestKit.h"

namespace {

using RemoteTestKit::CRemoteTest;
using RemoteTestKit::tagOutputs;
using RemoteTestKit::tagRemoteState;

constexpr uint32_t kPanelFeature = 25;
constexpr uint32_t kSplitFeature = 2;

TEST_F(CRemoteTest, PanelAndSplitActOnTheDeviceState) {
  static const uint32_t kThreePanes[3] = {1, 10, 12};
  static const uint32_t kAllPanes[16] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  RunStateCases({
      {"panel status read",
       [](tagRemoteState& st) {
         st.dwPanelStatus = 9;
         st.adwPanelReserve[0] = 4;
         st.adwPanelReserve[2] = 6;
       },
       [](int32_t h, tagOutputs& out) { return KestoClient_PanelGetStatus(h, &out.stPanel); }, 0,
       [](const tagRemoteState&, const tagOutputs& out) {
         EXPECT_EQ(9u, out.stPanel.m_dwStatus);
         EXPECT_EQ(4u, out.stPanel.m_adwReserve[0]);
         EXPECT_EQ(0u, out.stPanel.m_adwReserve[1]);
         EXPECT_EQ(6u, out.stPanel.m_adwReserve[2]);
       }},
      {"panel status set", nullptr,
       [](int32_t h, tagOutputs&) {
         const PanelStatus stStatus{7, {1, 2, 3}};
         return KestoClient_PanelSetStatus(h, &stStatus);
       },
       0,
       [](const tagRemoteState& st, const tagOutputs&) {
         EXPECT_EQ(7u, st.dwPanelStatus);
         EXPECT_EQ(1u, st.adwPanelReserve[0]);
         EXPECT_EQ(3u, st.adwPanelReserve[2]);
       }},
      {"panel key", nullptr,
       [](int32_t h, tagOutputs&) {
         const PanelControlPara stKey{3, 65, {0, 0, 9}};
         return KestoClient_PanelControl(h, &stKey);
       },
       0,
       [](const tagRemoteState& st, const tagOutputs&) {
         EXPECT_EQ(1u, st.dwPanelKeyCount);
         EXPECT_EQ(3u, st.dwPanelControl);
         EXPECT_EQ(65u, st.dwPanelKeyBoardCode);
         EXPECT_EQ(9u, st.adwPanelKeyReserve[2]);
       }},
      {"split into three panes",
       nullptr,
       [](int32_t h, tagOutputs&) { return KestoClient_SetScreenSplitMode(h, 1, 3, kThreePanes); },
       0,
       [](const tagRemoteState& st, const tagOutputs&) {
         EXPECT_EQ(1u, st.dwScreenDev);
         EXPECT_EQ(3u, st.dwSplitNum);
         // Channel c travels as the character '0' + c.
         EXPECT_EQ(std::string("1") + char(58) + char(60), st.strChanList);
       }},
      {"split into sixteen panes",
       nullptr,
       [](int32_t h, tagOutputs&) { return KestoClient_SetScreenSplitMode(h, 0, 16, kAllPanes); },
       0,
       [](const tagRemoteState& st, const tagOutputs&) {
         EXPECT_EQ(16u, st.dwSplitNum);
         EXPECT_EQ("?>=<;:9876543210", st.strChanList);
       }},
      // Bad arguments are refused before anything is sent.
      {"split with a channel twice", nullptr,
       [](int32_t h, tagOutputs&) {
         static const uint32_t kTwice[3] = {3, 5, 3};
         return KestoClient_SetScreenSplitMode(h, 0, 3, kTwice);
       },
       4, [](const tagRemoteState& st, const tagOutputs&) { EXPECT_EQ(0u, st.dwSplitNum); }},
      {"panel status without a record", [](tagRemoteState& st) { st.dwPanelStatus = 2; },
       [](int32_t h, tagOutputs&) { return KestoClient_PanelSetStatus(h, nullptr); }, 4,
       [](const tagRemoteState& st, const tagOutputs&) { EXPECT_EQ(2u, st.dwPanelStatus); }},
  });
}

std::string Body(uint32_t dwID, const std::string& strElement) {
  return "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>\n<Command ID=\"" +
         std::to_string(dwID) + "\">" + strElement + "</Command>";
}

// Every panel failure after the look-up is 1 with a line: a refusal, an answer without a
// verdict, an answer that never comes. The read writes nothing back then.
TEST_F(CRemoteTest, ThePanelAnswersOneForEveryFailure) {
  PanelStatus stStatus{};
  stStatus.m_dwStatus = 0xEE;
  const PanelControlPara stKey{1, 2, {0, 0, 0}};
  struct tagPanelCase {
    const char* pszName;
    uint32_t dwRequestID;
    std::string strBody;  // empty: the request is dropped
    std::function<int32_t(int32_t)> fnCall;
  };
  const tagPanelCase kCases[] = {
      {"key refused", 197, Body(198, "<PanelControlReply Result=\"3\" />"),
       [&](int32_t h) { return KestoClient_PanelControl(h, &stKey); }},
      {"status without a verdict", 193, Body(194, "<PanelGetStatusReply Status=\"5\" />"),
       [&](int32_t h) { return KestoClient_PanelGetStatus(h, &stStatus); }},
      {"status set never answered", 195, "",
       [&](int32_t h) { return KestoClient_PanelSetStatus(h, &stStatus); }},
  };
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 300));
  for (const tagPanelCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszName);
    if (stCase.strBody.empty())
      m_pDevice->Faults().SetReplyFault(stCase.dwRequestID, DeviceSim::eFaultDrop);
    else
      m_pDevice->Faults().ReplaceReply(stCase.dwRequestID, stCase.strBody);
    CLogCapture cLog;
    EXPECT_EQ(1, stCase.fnCall(m_hUser));
    EXPECT_EQ(1u, cLog.Count({"KestoClientPanel.cpp", "Failed"}));
    m_pDevice->Faults().Reset();
  }
  EXPECT_EQ(0xEEu, stStatus.m_dwStatus);
  EXPECT_EQ(0u, State().RemoteState().dwPanelKeyCount);
}

TEST_F(CRemoteTest, TheSplitsFailuresAfterTheLookUp) {
  static const uint32_t kPanes[2] = {0, 1};
  {
    m_pDevice->Faults().ReplaceReply(189, Body(190, "<SetScreenSplitModeReply CmdReply=\"6\" />"));
    CLogCapture cLog;
    EXPECT_EQ(20, KestoClient_SetScreenSplitMode(m_hUser, 0, 2, kPanes));
    EXPECT_EQ(1u, cLog.Count({"KestoClient_SetScreenSplitMode call reply 6 error\n"}));
    m_pDevice->Faults().Reset();
  }
  {
    // The short reply time-out only for the call the device leaves unanswered.
    ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 300));
    m_pDevice->Faults().SetReplyFault(189, DeviceSim::eFaultDrop);
    CLogCapture cLog;
    EXPECT_EQ(19, KestoClient_SetScreenSplitMode(m_hUser, 0, 2, kPanes));
    EXPECT_EQ(1u, cLog.Count({"KestoClientPanel.cpp KestoClient_SetScreenSplitMode", "Failed"}));
    m_pDevice->Faults().Reset();
  }
  EXPECT_EQ(0u, State().RemoteState().dwSplitNum);
}

// The split is checked under feature 2 and refused without a line. The panel's feature is one that
// login answers never carry, so the device's side reads 0.0.0 like the library's and the check
// always passes.
TEST_F(CRemoteTest, ThePanelAndSplitVersionChecks) {
  State().SetFeatureVersion(kPanelFeature, 1, 0, 0);
  State().SetFeatureVersion(kSplitFeature, 2, 0, 0);
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  static const uint32_t kPanes[1] = {5};
  PanelStatus stStatus{};
  CLogCapture cLog;
  EXPECT_EQ(10, KestoClient_SetScreenSplitMode(hUser, 0, 1, kPanes));
  EXPECT_EQ(0u, cLog.Count({"KestoClient_SetScreenSplitMode", "Failed"}));
  EXPECT_EQ(0u, State().RemoteState().dwSplitNum);
  EXPECT_EQ(0, KestoClient_PanelGetStatus(hUser, &stStatus));
  // The first login still holds the versions of its own login.
  EXPECT_EQ(0, KestoClient_SetScreenSplitMode(m_hUser, 0, 1, kPanes));
  EXPECT_EQ(1u, State().RemoteState().dwSplitNum);
}

}  // namespace
