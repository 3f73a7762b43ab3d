// What goes wrong around a remote command: classic handles, answers that never come, a device's
// refusal and answers without a verdict, the feature version check, handles without a client and
// a library that is not started.

#include <functional>
#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "RemoteTestKit.h"

namespace {

using RemoteTestKit::CRemoteTest;
using RemoteTestKit::tagRemoteState;

// Handles from 512 up take the classic route, as 600 does in the first test. A smaller number is
// looked up among the clients of the library's own protocol.
constexpr int32_t kClassicHandle = 512;
// A handle below 512 that no client holds.
constexpr int32_t kFreeHandle = 300;

// The call takes no arguments, so each row's closure carries its own handle and captures outputs
// by reference. Those outputs must be locals of the test that outlive the run.
struct tagResultCase {
  const char* pszName;
  std::function<int32_t()> fnCall;
  int32_t nResult;
};

// Rows run in table order and are checked with EXPECT, so one wrong result does not hide the rows
// after it. The trace puts the row's name into the failure message.
void RunResultCases(const std::vector<tagResultCase>& vecCases) {
  for (const tagResultCase& stCase : vecCases) {
    SCOPED_TRACE(stCase.pszName);
    EXPECT_EQ(stCase.nResult, stCase.fnCall());
  }
}

// A classic device is rebooted only by the reboot code: the other codes have no classic form and
// are refused for a classic handle (18), while the reboot goes on to the classic stack, which has
// no client for the handle here (3).
TEST_F(CRemoteTest, OnlyTheRebootCodeReachesAClassicDevice) {
  CLogCapture cLog;
  // The code's range is tested before the kind of handle. Codes 0 and 8 end with 4 although the
  // handle is classic, while 2 and 7 are inside the range, get as far as the handle and end with
  // 18.
  RunResultCases({
      {"reboot", [] { return KestoClient_DeviceControl(kClassicHandle, 1); }, 3},
      {"code 2", [] { return KestoClient_DeviceControl(kClassicHandle, 2); }, 18},
      {"factory settings", [] { return KestoClient_DeviceControl(kClassicHandle, 4); }, 18},
      {"test e-mail", [] { return KestoClient_DeviceControl(600, 5); }, 18},
      {"code 7", [] { return KestoClient_DeviceControl(kClassicHandle, 7); }, 18},
      {"code 0 is refused first", [] { return KestoClient_DeviceControl(kClassicHandle, 0); }, 4},
      {"code 8 is refused first", [] { return KestoClient_DeviceControl(kClassicHandle, 8); }, 4},
  });
  // Seven rows and seven lines: a call that ends in 3, 4 or 18 is logged as a failure in each
  // case.
  EXPECT_EQ(7u, cLog.Count({"KestoClientRemoteCommand.cpp KestoClient_DeviceControl ", "Failed"}));
  // Nothing reached the device of the library's own protocol.
  for (uint32_t dwCount : State().RemoteState().adwDeviceControlCount) EXPECT_EQ(0u, dwCount);
}

// For a classic handle the result tells whether the command has a classic form: 3 means it went on
// to the classic stack and found no client there, 18 means there is no such form. A handle of the
// library's own protocol without a client also gives 18, so that number alone does not tell the
// two apart.
TEST_F(CRemoteTest, ClassicHandlesAndHandlesWithoutAClient) {
  // The size starts at 5 so that a reset to 0 can be told from an output nobody touched.
  uint32_t dwCount = 0, dwBits = 0, dwResult = 0, dwSize = 5;
  ImageCaptureResult stCapture{};
  RunResultCases({
      {"key frame, classic", [] { return KestoClient_ForceIFrame(kClassicHandle, 0); }, 3},
      {"record control, classic", [] { return KestoClient_RecordControl(kClassicHandle, 0, 0); },
       3},
      {"PTZ, classic", [] { return KestoClient_PTZControl(kClassicHandle, 0, 1, 0, 0, 0, 0); }, 3},
      {"alarm output states, classic",
       [&] { return KestoClient_AlarmoutStateGet(kClassicHandle, &dwCount, &dwBits); }, 3},
      {"alarm clear, classic", [] { return KestoClient_AlarmClear(kClassicHandle, 0, 0); }, 18},
      {"alarm output, classic", [] { return KestoClient_AlarmoutControl(kClassicHandle, 0, 1); },
       18},
      {"file lock, classic", [] { return KestoClient_FileLock(kClassicHandle, "a", 1); }, 18},
      {"colour reset, classic", [] { return KestoClient_SetChromaDefault(kClassicHandle, 0, 0); },
       18},
      {"key frame, no client", [] { return KestoClient_ForceIFrame(kFreeHandle, 0); }, 18},
      {"picture, no client",
       [&] { return KestoClient_ImageCapture(kFreeHandle, 0, 1, &stCapture); }, 18},
      {"existence check, no client",
       [&] { return KestoClient_DataExistCheck(kFreeHandle, 0, 0, 0, "202401", &dwResult); }, 18},
      {"disk operation, no client", [] { return KestoClient_DiskGroupManage(kFreeHandle, 1, 0, 0, 0); },
       18},
      {"data size, no client",
       [&] {
         return KestoClient_GetDataSize(kFreeHandle, 1, 1, 1, "a", "b", 0, &dwSize);
       },
       18},
  });
  // The data-size call clears its output before it looks for the client, so the caller reads 0
  // even though no request was sent.
  EXPECT_EQ(0u, dwSize);
}

// Requests the device never answers: the reply time-out ends each call with 19 and leaves the
// outputs alone (the data-size output reads 0).
TEST_F(CRemoteTest, AnswersThatNeverComeGive19) {
  // Each of the eight rows below waits out this time-out in full, so its value decides how long
  // the test runs.
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 300));
  // The outputs start at 0xEE because 0 could also be a real answer. A value that is still 0xEE
  // was not written.
  uint32_t dwCount = 0xEE, dwBits = 0xEE, dwSize = 0xEE, dwResult = 0xEE;
  ImageCaptureResult stCapture{};
  stCapture.m_dwFileSize = 0xEE;
  // The request id selects which reply the device withholds. It has to be the id that the row's
  // call sends, otherwise the device answers and the call does not end in 19.
  struct tagDropCase {
    const char* pszName;
    uint32_t dwRequestID;
    std::function<int32_t(int32_t)> fnCall;
  };
  const tagDropCase kCases[] = {
      {"device control", 104, [](int32_t h) { return KestoClient_DeviceControl(h, 2); }},
      {"key frame", 106, [](int32_t h) { return KestoClient_ForceIFrame(h, 0); }},
      {"picture", 92, [&](int32_t h) { return KestoClient_ImageCapture(h, 0, 1, &stCapture); }},
      {"alarm input states", 199,
       [&](int32_t h) { return KestoClient_AlarminStateGet(h, &dwCount, &dwBits); }},
      {"PTZ", 108, [](int32_t h) { return KestoClient_PTZControl(h, 0, 1, 2, 3, 4, 5); }},
      {"existence check", 110,
       [&](int32_t h) { return KestoClient_DataExistCheck(h, 0, 1, 1, "202401", &dwResult); }},
      {"data size", 114,
       [&](int32_t h) {
         return KestoClient_GetDataSize(h, 1, 1, 1, "20240101000000", "20240102000000", 0,
                                        &dwSize);
       }},
      {"multi-type data size", 186,
       [&](int32_t h) {
         return KestoClient_GetMultiTypeDataSize(h, 1, 1, 9, "20240101000000", "20240102000000",
                                                 0, &dwSize);
       }},
  };
  for (const tagDropCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszName);
    // The fault must be in place before the call and is removed after it. Without the removal the
    // closing key frame would fail too, since its request 106 is one of those dropped here.
    m_pDevice->Faults().SetReplyFault(stCase.dwRequestID, DeviceSim::eFaultDrop);
    CLogCapture cLog;
    EXPECT_EQ(19, stCase.fnCall(m_hUser));
    // This is a lower bound: a time-out may leave more than one failure line, but it must not pass
    // silently.
    EXPECT_LE(1u, cLog.Count({"KestoClientRemoteCommand.cpp", "Failed"}));
    m_pDevice->Faults().ClearReplyFaults();
  }
  EXPECT_EQ(0xEEu, dwCount);
  EXPECT_EQ(0xEEu, dwBits);
  EXPECT_EQ(0xEEu, dwResult);
  EXPECT_EQ(0xEEu, stCapture.m_dwFileSize);
  // Both data-size rows share this variable. It went from 0xEE to 0 because the output is cleared
  // at the start of the call, not because a reply came.
  EXPECT_EQ(0u, dwSize);
  // The connection is still usable afterwards.
  EXPECT_EQ(0, KestoClient_ForceIFrame(m_hUser, 0));
}

// Wraps one reply element into a complete body. The id is that of the reply, which in the rows
// below is the request's id plus one, such as 103 for request 102.
std::string Body(uint32_t dwID, const std::string& strElement) {
  return "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>\n<Command ID=\"" +
         std::to_string(dwID) + "\">" + strElement + "</Command>";
}

// A device's refusal is 20 without a line; an answer that lacks its verdict is a refusal too,
// never a success.
TEST_F(CRemoteTest, RefusalsAndAnswersWithoutAVerdict) {
  uint32_t dwCount = 0xEE, dwBits = 0xEE, dwSize = 0xEE;
  // Here dwRequestID names the request whose answer is replaced, while strBody already carries the
  // reply's own id.
  struct tagReplyCase {
    const char* pszName;
    uint32_t dwRequestID;
    std::string strBody;
    std::function<int32_t(int32_t)> fnCall;
  };
  const tagReplyCase kCases[] = {
      {"alarm clear refused", 102, Body(103, "<RemoteAlarmClearReply CmdReply=\"7\" />"),
       [](int32_t h) { return KestoClient_AlarmClear(h, 0, 0); }},
      {"key frame without a verdict", 106, Body(107, "<RemoteForceIFrameReply />"),
       [](int32_t h) { return KestoClient_ForceIFrame(h, 0); }},
      {"states refused", 100,
       Body(101, "<RemoteAlarmoutStateGetReply CmdReply=\"1\" ChanNum=\"9\" StateBits=\"9\" />"),
       [&](int32_t h) { return KestoClient_AlarmoutStateGet(h, &dwCount, &dwBits); }},
      {"data size refused", 114, Body(115, "<RemoteGetDataSizeReply DataSize=\"5\" CmdReply=\"3\" />"),
       [&](int32_t h) {
         return KestoClient_GetDataSize(h, 1, 1, 1, "20240101000000", "20240102000000", 0,
                                        &dwSize);
       }},
      {"data size without a verdict", 114, Body(115, "<RemoteGetDataSizeReply DataSize=\"5\" />"),
       [&](int32_t h) {
         return KestoClient_GetDataSize(h, 1, 1, 1, "20240101000000", "20240102000000", 0,
                                        &dwSize);
       }},
  };
  for (const tagReplyCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszName);
    // The body is planted before the call because the device answers while the call is waiting.
    // Request 114 appears in two rows, each with its own body.
    m_pDevice->Faults().ReplaceReply(stCase.dwRequestID, stCase.strBody);
    CLogCapture cLog;
    EXPECT_EQ(20, stCase.fnCall(m_hUser));
    // The search names no source file, so a failure line from anywhere would count. A refusal is a
    // completed exchange, unlike the time-outs above, which must be logged.
    EXPECT_EQ(0u, cLog.Count({"Failed"}));
    m_pDevice->Faults().ReplaceReply(stCase.dwRequestID, "");
  }
  // The refused states reply carried 9 for both values, yet the outputs keep 0xEE: values are
  // handed over only after a verdict of 0.
  EXPECT_EQ(0xEEu, dwCount);
  EXPECT_EQ(0xEEu, dwBits);
  // Both replies offered a size of 5. The caller still reads 0, the value set at the start of the
  // call.
  EXPECT_EQ(0u, dwSize);
}

// The feature version check: the device reports versions at login, so each case logs in again.
TEST_F(CRemoteTest, TheFeatureVersionCheck) {
  // dwMajor and dwMinor are the device's version of the feature, with the revision fixed at 0. A
  // result of 11 means the library is higher, 10 that it is lower, and 0 that the command was
  // sent.
  struct tagVersionCase {
    const char* pszName;
    uint32_t dwFeature;
    uint32_t dwMajor, dwMinor;
    std::function<int32_t(int32_t)> fnCall;
    int32_t nResult;
  };
  // The check depends on the command as well as the feature. With feature 0 at 1.0 on the device,
  // code 5 is refused with 11 but code 4 is sent. A device ahead at 1.2 still accepts code 5,
  // while the disk operation is refused with 10 when the device reports 2.0.
  const tagVersionCase kCases[] = {
      // The library's reboot feature is 1.1.0.
      {"test e-mail, library higher", 0, 1, 0,
       [](int32_t h) { return KestoClient_DeviceControl(h, 5); }, 11},
      {"test e-mail, library lower: sent", 0, 1, 2,
       [](int32_t h) { return KestoClient_DeviceControl(h, 5); }, 0},
      {"factory settings, library higher: sent", 0, 1, 0,
       [](int32_t h) { return KestoClient_DeviceControl(h, 4); }, 0},
      {"key frame, library higher", 1, 0, 9,
       [](int32_t h) { return KestoClient_ForceIFrame(h, 0); }, 11},
      {"disk operation, library lower", 19, 2, 0,
       [](int32_t h) { return KestoClient_DiskGroupManage(h, 5, 1, 0, 0); }, 10},
      {"multi-type data size, library higher", 23, 1, 0,
       [](int32_t h) {
         uint32_t dwSize = 0;
         return KestoClient_GetMultiTypeDataSize(h, 1, 1, 1, "a", "b", 0, &dwSize);
       },
       11},
  };
  for (const tagVersionCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszName);
    // The device lives through all the rows, so its version is kept here and put back at the end.
    // Otherwise a changed feature would leak into later rows.
    const ApplicationLayer::tagFunctionVersion stKept = State().FeatureVersion(stCase.dwFeature);
    State().SetFeatureVersion(stCase.dwFeature, stCase.dwMajor, stCase.dwMinor, 0);
    int32_t hUser = -1;
    ASSERT_EQ(0, Login(hUser));
    // The counters are cleared after the login, so the sum below covers this row's command alone.
    State().UpdateRemoteState([](tagRemoteState& st) { st = tagRemoteState(); });
    EXPECT_EQ(stCase.nResult, stCase.fnCall(hUser));
    // A refused check sends nothing.
    const tagRemoteState st = State().RemoteState();
    // The sum takes in every kind of command the table uses, so a request is noticed whichever
    // counter it lands in. The two rows that expect 0 are both device controls and must give
    // exactly 1.
    uint32_t dwSent = st.dwDataSizeQueries + static_cast<uint32_t>(st.vecDiskOperations.size()) +
                      static_cast<uint32_t>(st.mapKeyFrameRequests.size());
    for (uint32_t dwCount : st.adwDeviceControlCount) dwSent += dwCount;
    EXPECT_EQ(stCase.nResult == 0 ? 1u : 0u, dwSent);
    EXPECT_EQ(0, KestoClient_UserLogout(hUser));
    State().SetFeatureVersion(stCase.dwFeature, stKept.m_dwMajor, stKept.m_dwMinor,
                              stKept.m_dwRevision);
  }
}

TEST_F(CRemoteTest, NothingRunsBeforeTheLibraryIsStarted) {
  // The fixture has already started the library and logged in, so it is stopped here. The result 2
  // then comes before any look at the handle.
  KestoClient_Stop();
  uint32_t dwCount = 0, dwBits = 0, dwSize = 9;
  RunResultCases({
      {"device control", [] { return KestoClient_DeviceControl(0, 1); }, 2},
      {"alarm input states",
       [&] { return KestoClient_AlarminStateGet(0, &dwCount, &dwBits); }, 2},
      {"data size",
       [&] { return KestoClient_GetDataSize(0, 1, 1, 1, "a", "b", 0, &dwSize); }, 2},
  });
  // The size keeps its 9, unlike the 0 left by a missing client: the check for a started library
  // comes before the output is cleared.
  EXPECT_EQ(9u, dwSize);
}

}  // namespace
