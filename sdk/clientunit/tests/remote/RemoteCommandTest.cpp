// The remote commands through their exports against the virtual device: what each one does to
// the device's state and what it hands back, the device's refusals, a reboot and the factory
// settings, the disk operation's completion event and the data-size query's repeats.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "RemoteTestKit.h"

namespace {

using RemoteTestKit::CRemoteTest;
using RemoteTestKit::tagOutputs;
using RemoteTestKit::tagRemoteState;
using RemoteTestKit::tagStateCase;

// Runs the remote-command exports against a simulated device and compares the return code, the
// values handed back and the state the device recorded. Single commands are rows of one table: a
// name, an optional step that prepares the device state, the call, the expected result and an
// optional check. Separate tests cover what needs more than one call and one look: elapsed time, a
// dropped session, restored settings, an event and parallel calls. A result of 20 means the device
// refused the command, while 4 means the arguments were refused before sending.
constexpr int32_t kRefusedByDevice = 20;

// The checks expect counters and sets to start from nothing: the refused picture expects a capture
// count of 0 although an earlier row took one. Rows therefore must not build on what another row
// left in the device state.
TEST_F(CRemoteTest, EachCommandActsOnTheDeviceState) {
  // The longest file name accepted; a later row appends one character to reach the refused length
  // of 256.
  const std::string strName255(255, 'f');
  RunStateCases({
      {"device control: test e-mail", nullptr,
       [](int32_t h, tagOutputs&) { return KestoClient_DeviceControl(h, 5); }, 0,
       [](const tagRemoteState& st, const tagOutputs&) {
         EXPECT_EQ(1u, st.adwDeviceControlCount[5]);
         // Index 1 is the reboot's counter, so this shows that the code was not mistaken for
         // another one.
         EXPECT_EQ(0u, st.adwDeviceControlCount[1]);
       }},
      {"device control: code 7", nullptr,
       [](int32_t h, tagOutputs&) { return KestoClient_DeviceControl(h, 7); }, 0,
       [](const tagRemoteState& st, const tagOutputs&) {
         EXPECT_EQ(1u, st.adwDeviceControlCount[7]);
       }},
      {"key frame", nullptr, [](int32_t h, tagOutputs&) { return KestoClient_ForceIFrame(h, 3); },
       0,
       [](const tagRemoteState& st, const tagOutputs&) {
         // An ASSERT, because at(3) below would throw if the entry were missing. The size of 1
         // also rules out a request for a second channel.
         ASSERT_EQ(1u, st.mapKeyFrameRequests.size());
         EXPECT_EQ(1u, st.mapKeyFrameRequests.at(3));
       }},
      {"key frame of a channel the device lacks", nullptr,
       [](int32_t h, tagOutputs&) { return KestoClient_ForceIFrame(h, 4); }, kRefusedByDevice,
       [](const tagRemoteState& st, const tagOutputs&) {
         EXPECT_TRUE(st.mapKeyFrameRequests.empty());
       }},
      {"alarm clear", [](tagRemoteState& st) { st.dwAlarmInBits = 0x6; },
       [](int32_t h, tagOutputs&) { return KestoClient_AlarmClear(h, 2, 1); }, 0,
       [](const tagRemoteState& st, const tagOutputs&) { EXPECT_EQ(0x2u, st.dwAlarmInBits); }},
      {"picture", nullptr,
       [](int32_t h, tagOutputs& out) { return KestoClient_ImageCapture(h, 1, 1, &out.stCapture); },
       0,
       [](const tagRemoteState& st, const tagOutputs& out) {
         EXPECT_EQ(1u, st.dwCaptureCount);
         EXPECT_EQ(4097u, out.stCapture.m_dwFileSize);
         EXPECT_STREQ("/snapshot/ch01_0001.jpg", out.stCapture.m_szFileName);
         const std::string strTime(out.stCapture.m_szCreateTime);
         EXPECT_EQ(14u, strTime.size());
         // The time itself is not predicted, only its form: fourteen characters, and npos means
         // that none of them is anything but a digit.
         EXPECT_EQ(std::string::npos, strTime.find_first_not_of("0123456789"));
       }},
      {"picture of a channel the device lacks", nullptr,
       [](int32_t h, tagOutputs& out) { return KestoClient_ImageCapture(h, 9, 2, &out.stCapture); },
       kRefusedByDevice,
       [](const tagRemoteState& st, const tagOutputs& out) {
         EXPECT_EQ(0u, st.dwCaptureCount);
         // A refusal writes nothing back.
         EXPECT_EQ(0x5A5A5A5Au, out.stCapture.m_dwFileSize);
       }},
      {"file lock, 255 characters",
       nullptr,
       [&](int32_t h, tagOutputs&) { return KestoClient_FileLock(h, strName255.c_str(), 1); }, 0,
       [&](const tagRemoteState& st, const tagOutputs&) {
         EXPECT_EQ(1u, st.setLockedFiles.count(strName255));
       }},
      {"file unlock", [](tagRemoteState& st) { st.setLockedFiles = {"a.h264", "b.h264"}; },
       [](int32_t h, tagOutputs&) { return KestoClient_FileLock(h, "a.h264", 0); }, 0,
       [](const tagRemoteState& st, const tagOutputs&) {
         // The second locked file must survive, so an unlock that emptied the whole set would fail
         // here.
         EXPECT_EQ((std::set<std::string>{"b.h264"}), st.setLockedFiles);
       }},
      {"unlock of a file that is not locked", nullptr,
       [](int32_t h, tagOutputs&) { return KestoClient_FileLock(h, "a.h264", 0); },
       kRefusedByDevice, nullptr},
      {"manual recording", [](tagRemoteState& st) { st.mapManualRecord[0] = 0; },
       [](int32_t h, tagOutputs&) { return KestoClient_RecordControl(h, 0, 2); }, 0,
       [](const tagRemoteState& st, const tagOutputs&) {
         // The row starts this entry at 0, so the 2 can only come from the call.
         EXPECT_EQ(2u, st.mapManualRecord.at(0));
       }},
      {"alarm output on", [](tagRemoteState& st) { st.dwAlarmOutBits = 0x1; },
       [](int32_t h, tagOutputs&) { return KestoClient_AlarmoutControl(h, 1, 1); }, 0,
       [](const tagRemoteState& st, const tagOutputs&) { EXPECT_EQ(0x3u, st.dwAlarmOutBits); }},
      {"alarm output off", [](tagRemoteState& st) { st.dwAlarmOutBits = 0x3; },
       [](int32_t h, tagOutputs&) { return KestoClient_AlarmoutControl(h, 0, 0); }, 0,
       [](const tagRemoteState& st, const tagOutputs&) { EXPECT_EQ(0x2u, st.dwAlarmOutBits); }},
      {"alarm output the device lacks", nullptr,
       [](int32_t h, tagOutputs&) { return KestoClient_AlarmoutControl(h, 2, 1); },
       kRefusedByDevice,
       [](const tagRemoteState& st, const tagOutputs&) { EXPECT_EQ(0u, st.dwAlarmOutBits); }},
      {"alarm input states",
       [](tagRemoteState& st) {
         st.dwAlarmInCount = 8;
         // 0x81 sets bits 0 and 7, the lowest and highest of the eight inputs, so a mask cut short
         // at either end would be noticed.
         st.dwAlarmInBits = 0x81;
       },
       [](int32_t h, tagOutputs& out) {
         return KestoClient_AlarminStateGet(h, &out.dwFirst, &out.dwSecond);
       },
       0,
       [](const tagRemoteState&, const tagOutputs& out) {
         // The first output is the number of inputs, the second their bit mask; swapped outputs
         // would give 0x81 and 8.
         EXPECT_EQ(8u, out.dwFirst);
         EXPECT_EQ(0x81u, out.dwSecond);
       }},
      {"alarm output states",
       [](tagRemoteState& st) {
         st.dwAlarmOutCount = 3;
         // Bit 2 is the last of three outputs. The count of 3 and the mask of 4 differ, which
         // again exposes swapped values.
         st.dwAlarmOutBits = 0x4;
       },
       [](int32_t h, tagOutputs& out) {
         return KestoClient_AlarmoutStateGet(h, &out.dwFirst, &out.dwSecond);
       },
       0,
       [](const tagRemoteState&, const tagOutputs& out) {
         EXPECT_EQ(3u, out.dwFirst);
         EXPECT_EQ(0x4u, out.dwSecond);
       }},
      {"pan/tilt/zoom", nullptr,
       [](int32_t h, tagOutputs&) { return KestoClient_PTZControl(h, 2, 21, 5, 6, 7, 8); }, 0,
       [](const tagRemoteState& st, const tagOutputs&) {
         EXPECT_EQ(1u, st.dwPtzCount);
         EXPECT_EQ(2u, st.stLastPtz.dwChannel);
         EXPECT_EQ(21u, st.stLastPtz.dwCommand);
         // The four parameters have different values, and the first and last are compared, so a
         // shifted or reversed order fails.
         EXPECT_EQ(5u, st.stLastPtz.adwParam[0]);
         EXPECT_EQ(8u, st.stLastPtz.adwParam[3]);
       }},
      {"records of a month", [](tagRemoteState& st) { st.setRecordedMonths = {"1:202401"}; },
       [](int32_t h, tagOutputs& out) {
         return KestoClient_DataExistCheck(h, 1, 1, 0, "202401", &out.dwFirst);
       },
       0, [](const tagRemoteState&, const tagOutputs& out) { EXPECT_EQ(1u, out.dwFirst); }},
      {"no records of a month", [](tagRemoteState& st) { st.setRecordedMonths = {"1:202401"}; },
       [](int32_t h, tagOutputs& out) {
         // The same stored month, but asked for channel 2. Having no records is a successful
         // answer: the call returns 0 and the output is 0, in contrast to the refused call further
         // down, which leaves the output alone.
         return KestoClient_DataExistCheck(h, 2, 1, 0, "202401", &out.dwFirst);
       },
       0, [](const tagRemoteState&, const tagOutputs& out) { EXPECT_EQ(0u, out.dwFirst); }},
      {"retention time of a disk group", nullptr,
       [](int32_t h, tagOutputs&) { return KestoClient_DiskGroupManage(h, 5, 2, 86400, 0); }, 0,
       [](const tagRemoteState& st, const tagOutputs&) {
         EXPECT_EQ(86400, st.mapGroupKeepTime.at(2));
         // The operation is also logged in the device's list, and the size is asserted before
         // element 0 is read.
         ASSERT_EQ(1u, st.vecDiskOperations.size());
         EXPECT_EQ(5u, st.vecDiskOperations[0].dwOperationCode);
       }},
      {"data size at once", [](tagRemoteState& st) { st.dwDataSize = 123456; },
       [](int32_t h, tagOutputs& out) {
         return KestoClient_GetDataSize(h, 0x3, 1, 5, "20240101000000", "20240131235959", 9,
                                        &out.dwFirst);
       },
       0,
       [](const tagRemoteState& st, const tagOutputs& out) {
         EXPECT_EQ(123456u, out.dwFirst);
         EXPECT_EQ(1u, st.dwDataSizeQueries);
       }},
      {"multi-type data size after three answers 'not finished'",
       [](tagRemoteState& st) {
         st.dwDataSize = 777;
         // The device answers three queries with 'not finished' and the fourth with the size. The
         // export repeats the query itself, so the caller makes one call while the device counts
         // 4.
         st.dwDataSizeBusyAnswers = 3;
       },
       [](int32_t h, tagOutputs& out) {
         return KestoClient_GetMultiTypeDataSize(h, 0x1, 4, 15, "20240101000000",
                                                 "20240101235959", 0, &out.dwFirst);
       },
       0,
       [](const tagRemoteState& st, const tagOutputs& out) {
         EXPECT_EQ(777u, out.dwFirst);
         EXPECT_EQ(4u, st.dwDataSizeQueries);
       }},
      {"colour reset", nullptr,
       [](int32_t h, tagOutputs&) { return KestoClient_SetChromaDefault(h, 1, 2); }, 0,
       [](const tagRemoteState& st, const tagOutputs&) {
         EXPECT_EQ(2u, st.mapChromaDefault.at(1));
       }},
      // Bad arguments are refused before anything is sent.
      {"device control code 8", nullptr,
       [](int32_t h, tagOutputs&) { return KestoClient_DeviceControl(h, 8); }, 4,
       [](const tagRemoteState& st, const tagOutputs&) {
         // Every counter is checked, not just one, because a code out of range could otherwise be
         // booked under a neighbouring command.
         for (uint32_t dwCount : st.adwDeviceControlCount) EXPECT_EQ(0u, dwCount);
       }},
      {"picture format 3", nullptr,
       [](int32_t h, tagOutputs& out) { return KestoClient_ImageCapture(h, 0, 3, &out.stCapture); },
       4,
       [](const tagRemoteState& st, const tagOutputs& out) {
         EXPECT_EQ(0u, st.dwCaptureCount);
         EXPECT_EQ(0x5A5A5A5Au, out.stCapture.m_dwFileSize);
       }},
      {"file name of 256 characters", nullptr,
       [&](int32_t h, tagOutputs&) {
         // The temporary string lives until the end of the full expression, so the pointer from
         // c_str() stays valid throughout the call.
         return KestoClient_FileLock(h, (strName255 + "g").c_str(), 1);
       },
       4,
       [](const tagRemoteState& st, const tagOutputs&) { EXPECT_TRUE(st.setLockedFiles.empty()); }},
      {"disk operation 10", nullptr,
       [](int32_t h, tagOutputs&) { return KestoClient_DiskGroupManage(h, 10, 0, 0, 0); }, 4,
       [](const tagRemoteState& st, const tagOutputs&) {
         EXPECT_TRUE(st.vecDiskOperations.empty());
       }},
      {"year-month of 15 characters", [](tagRemoteState& st) { st.setRecordedMonths = {"1:x"}; },
       [](int32_t h, tagOutputs& out) {
         // Fifteen characters are refused, and the output keeps the 0xA5A5A5A5 fill pattern, so a
         // refused check must not be read as "no records".
         return KestoClient_DataExistCheck(h, 1, 1, 0, "202401010000000", &out.dwFirst);
       },
       4,
       [](const tagRemoteState&, const tagOutputs& out) { EXPECT_EQ(0xA5A5A5A5u, out.dwFirst); }},
      {"data size with a 15-character time", [](tagRemoteState& st) { st.dwDataSize = 5; },
       [](int32_t h, tagOutputs& out) {
         return KestoClient_GetDataSize(h, 1, 1, 1, "202401010000000", "20240101000000", 0,
                                        &out.dwFirst);
       },
       4,
       [](const tagRemoteState& st, const tagOutputs& out) {
         EXPECT_EQ(0u, st.dwDataSizeQueries);
         // Unlike the month check above, a refused size query leaves 0 in the output instead of
         // the fill pattern. The return code alone tells a refusal from a real size of 0.
         EXPECT_EQ(0u, out.dwFirst);
       }},
  });
}

TEST_F(CRemoteTest, TheDataSizeQueryWaitsBetweenItsRepeats) {
  State().UpdateRemoteState([](tagRemoteState& st) {
    st.dwDataSize = 42;
    st.dwDataSizeBusyAnswers = 3;
  });
  uint32_t dwSize = 0;
  // The steady clock cannot be set back or forward during the test, so the difference is a true
  // duration.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(0, KestoClient_GetDataSize(m_hUser, 1, 1, 1, "20240101000000", "20240102000000", 0,
                                       &dwSize));
  // Only a lower bound is checked afterwards, 10 ms below the nominal 600 ms; a slow machine may
  // take longer without failing.
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(42u, dwSize);
  // Three pauses of 200 ms lie between the four requests.
  EXPECT_GE(elapsed, std::chrono::milliseconds(590));
}

TEST_F(CRemoteTest, ARebootAnswersThenDropsTheConnection) {
  // Exactly one session must exist beforehand, or the empty list awaited at the end would prove
  // nothing.
  ASSERT_EQ(1u, m_pDevice->LoggedInSessions().size());
  // A result of 0 shows that the device's answer arrived before the connection went away.
  ASSERT_EQ(0, KestoClient_DeviceControl(m_hUser, 1));
  EXPECT_EQ(1u, State().RemoteState().adwDeviceControlCount[1]);
  // The session ends some time after the answer, so the list is polled instead of being read once.
  EXPECT_TRUE(SessionTestKit::WaitFor([&] { return m_pDevice->LoggedInSessions().empty(); }));
}

TEST_F(CRemoteTest, TheFactorySettingsRestoreUsersAndConfiguration) {
  constexpr uint32_t kDeviceInfoBlock = 123;
  // An added user, a removed user, a changed configuration block and changed panel and split
  // values: each is a deviation that the reset has to undo.
  State().SetUser("installer", "temporary");
  State().RemoveUser("viewer");
  ASSERT_EQ(0, State().ConfigStore().SetBlock(kDeviceInfoBlock, "<DeviceInfo />"));
  State().UpdateRemoteState([](tagRemoteState& st) {
    st.dwPanelStatus = 3;
    st.dwSplitNum = 4;
    st.strChanList = "0123";
  });
  ASSERT_EQ(0, KestoClient_DeviceControl(m_hUser, 4));
  std::string strPassword;
  EXPECT_FALSE(State().FindPassword("installer", strPassword));
  EXPECT_TRUE(State().FindPassword("viewer", strPassword));
  // The user must come back with the password as well, not just the name.
  EXPECT_EQ("a-longer-pass", strPassword);
  std::string strBlock;
  ASSERT_EQ(0, State().ConfigStore().GetBlock(kDeviceInfoBlock, strBlock));
  // This shows that the altered block was replaced; it does not pin down the restored text.
  EXPECT_NE("<DeviceInfo />", strBlock);
  const tagRemoteState st = State().RemoteState();
  // The reset clears the panel and split state but not its own count, which still reads 1
  // afterwards.
  EXPECT_EQ(1u, st.adwDeviceControlCount[4]);
  EXPECT_EQ(0u, st.dwPanelStatus);
  EXPECT_EQ(0u, st.dwSplitNum);
  EXPECT_TRUE(st.strChanList.empty());
  // The session stays: a factory reset is no reboot.
  EXPECT_EQ(1u, m_pDevice->LoggedInSessions().size());
}

TEST_F(CRemoteTest, ADiskOperationReportsItsCompletionAsAnEvent) {
  SessionTestKit::CEventCollector cEvents;
  // The subscription has to come before the disk operation, as an event raised earlier could be
  // missed. The collector's address is passed along as the user pointer, so cEvents must exist
  // while events can arrive.
  ASSERT_EQ(0, KestoClient_SubscribeEvent(m_hUser, 32, &SessionTestKit::CEventCollector::OnEvent,
                                          &cEvents));
  ASSERT_EQ(0, KestoClient_DiskGroupManage(m_hUser, 4, 1, 2, 77));
  // The event is not part of the call's answer and may come after the call has returned, hence the
  // wait before element 0 is read.
  ASSERT_TRUE(SessionTestKit::WaitFor([&] { return cEvents.Count() == 1; }));
  const SessionTestKit::tagEventCall stCall = cEvents.Calls()[0];
  EXPECT_EQ(m_hUser, stCall.hUser);
  EXPECT_EQ(32u, stCall.dwEvent);
  // The event carries the operation code 4 first and the call's last argument, 77, third, which
  // lets a caller match a completion to its request.
  EXPECT_EQ(4u, stCall.dwParam1);
  EXPECT_EQ(0u, stCall.dwParam2);
  EXPECT_EQ(77u, stCall.dwParam3);
  const tagRemoteState st = State().RemoteState();
  ASSERT_EQ(1u, st.vecDiskOperations.size());
  // The two middle arguments, 1 and 2, do not appear in the checks of the event; they are verified
  // in the device's log instead.
  EXPECT_EQ(1u, st.vecDiskOperations[0].dwParam1);
  EXPECT_EQ(2u, st.vecDiskOperations[0].dwParam2);
}

// Several threads on one handle: each call finds its own answer.
TEST_F(CRemoteTest, CallsFromSeveralThreadsOnOneHandle) {
  constexpr int kThreads = 4;
  constexpr int kCallsEach = 10;
  // Atomic, because all the threads increment it without a lock.
  std::atomic<int> nFailures{0};
  std::vector<std::thread> vecThreads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value since the loop changes it while the threads run. The rest is captured
    // by reference, which holds because the threads are joined before these locals go out of
    // scope.
    vecThreads.emplace_back([&, t] {
      for (int i = 0; i < kCallsEach; ++i) {
        uint32_t dwCount = 0, dwBits = 0;
        if (KestoClient_PTZControl(m_hUser, static_cast<uint32_t>(t), 21, 1, 2, 3, 4) != 0)
          ++nFailures;
        // Two different commands alternate on the handle, so an answer given to the wrong caller
        // shows as an error code or as a count other than the 4 inputs expected here.
        if (KestoClient_AlarminStateGet(m_hUser, &dwCount, &dwBits) != 0 || dwCount != 4)
          ++nFailures;
      }
    });
  }
  for (std::thread& cThread : vecThreads) cThread.join();
  EXPECT_EQ(0, nFailures.load());
  // 4 threads with 10 calls each must leave 40 on the device; a smaller number would mean lost
  // commands, a larger one repeated commands.
  EXPECT_EQ(static_cast<uint32_t>(kThreads * kCallsEach), State().RemoteState().dwPtzCount);
}

}  // namespace
