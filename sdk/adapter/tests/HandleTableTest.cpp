// The adapter's user and stream tables: callers see only slot indexes 0 to 999, full tables
// answer 18 after undoing what the library opened, handles that are not open answer 3 without a
// library call, and two threads never get the same slot.

#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "CAdapterHandleTable.h"
#include "CBrevanFakeTest.h"

namespace {

// Checks how the adapter turns library handles into its own slot indexes, using fake protocol
// libraries whose results and out handles are set through CFakeRecorder. A typical test logs in,
// opens streams on that user, and then compares what the export answered with the calls the
// recorder saw, where words[0] holds the handle the library received. Users and streams are
// numbered separately, so the first of each gets 0. The last test leaves the adapter out and
// drives CAdapterHandleTable directly.
class BrevanHandleTableTest : public CBrevanFakeTest {
 protected:
  void SetUp() override {
    // The base fixture is set up before the adapter starts, so each test body begins with a
    // running adapter.
    CBrevanFakeTest::SetUp();
    StartAdapter();
  }
};

TEST_F(BrevanHandleTableTest, LoginsGetTheLowestFreeSlotNotTheLibraryHandle) {
  const int32_t hFirst = Login(PROTOCOL_INDEX_PRIVATE, 512);
  const int32_t hSecond = Login(PROTOCOL_INDEX_ONVIF, 3);
  EXPECT_EQ(0, hFirst);
  EXPECT_EQ(1, hSecond);
  ASSERT_EQ(0, Brevan_UserLogout(hFirst));
  // The caller passed 0, yet the library must receive 512, the handle it gave out itself at the
  // first login.
  EXPECT_EQ(512,
            static_cast<int32_t>(CFakeRecorder::CallsOf("KestoClient_UserLogout")[0].words[0]));
  // Slot 0 is free again while slot 1 is still held, so the lowest free index is 0 and not 2.
  EXPECT_EQ(0, Login(PROTOCOL_INDEX_PRIVATE, 600001));
}

TEST_F(BrevanHandleTableTest, ProtocolOutsideZeroToTwoAnswers4WithoutLibraryCall) {
  UserLoginPara stPara{};
  // -1 and 3 lie directly outside the valid range on either side, which catches a bound that is
  // off by one.
  for (int32_t nProtocol : {-1, 3, 100}) {
    int32_t hUser = 55;
    EXPECT_EQ(BREVAN_RESULT_BAD_PROTOCOL, Brevan_UserLogin(&hUser, nProtocol, &stPara))
        << nProtocol;
    EXPECT_EQ(55, hUser);
  }
  EXPECT_TRUE(CFakeRecorder::Calls().empty());
}

TEST_F(BrevanHandleTableTest, RefusedLoginTakesNoSlotAndLeavesTheHandleAsItWas) {
  CFakeRecorder::SetResult("KestoClient_UserLogin", 22);
  UserLoginPara stPara{};
  int32_t hUser = 1234;
  EXPECT_EQ(22, Brevan_UserLogin(&hUser, PROTOCOL_INDEX_PRIVATE, &stPara));
  EXPECT_EQ(1234, hUser);
  CFakeRecorder::SetResult("KestoClient_UserLogin", 0);
  // Getting slot 0 shows that the refused login took none; otherwise this one would be given 1.
  EXPECT_EQ(0, Login(PROTOCOL_INDEX_PRIVATE, 9));
}

TEST_F(BrevanHandleTableTest, FullUserTableAnswers18AndLogsTheLibraryUserOutAgain) {
  std::set<int32_t> handles;
  for (int32_t i = 0; i < BREVAN_HANDLE_COUNT; ++i) {
    // Each login gets a different library handle, 100000 upwards, while the slot index must stay
    // below BREVAN_HANDLE_COUNT.
    const int32_t hUser = Login(PROTOCOL_INDEX_PRIVATE, 100000 + i);
    ASSERT_TRUE(hUser >= 0 && hUser < BREVAN_HANDLE_COUNT) << hUser;
    handles.insert(hUser);
  }
  EXPECT_EQ(static_cast<std::size_t>(BREVAN_HANDLE_COUNT), handles.size());
  CFakeRecorder::ClearCalls();
  // The library accepts the next login and hands out 424242, but no slot is left to hold it.
  // Exactly that handle must be logged out again, or the library's user would stay open with
  // nobody able to reach it.
  CFakeRecorder::SetOutHandle("KestoClient_UserLogin", 424242);
  UserLoginPara stPara{};
  int32_t hUser = 5;
  EXPECT_EQ(BREVAN_RESULT_NO_FREE_SLOT, Brevan_UserLogin(&hUser, PROTOCOL_INDEX_PRIVATE, &stPara));
  // Unlike a login refused by the library, which leaves the variable alone, a full table
  // overwrites the 5 with the invalid handle.
  EXPECT_EQ(BREVAN_INVALID_HANDLE, hUser);
  const auto logouts = CFakeRecorder::CallsOf("KestoClient_UserLogout");
  ASSERT_EQ(1u, logouts.size());
  EXPECT_EQ(424242, static_cast<int32_t>(logouts[0].words[0]));
}

TEST_F(BrevanHandleTableTest, FullStreamTableClosesWhatTheLibraryOpened) {
  const int32_t hUser = Login(PROTOCOL_INDEX_PRIVATE, 7);
  FileQueryPara stQuery{};
  for (int32_t i = 0; i < BREVAN_HANDLE_COUNT; ++i) {
    int32_t hQuery = -1;
    ASSERT_EQ(0, Brevan_FileQueryConnect(&hQuery, hUser, &stQuery));
    ASSERT_TRUE(hQuery >= 0 && hQuery < BREVAN_HANDLE_COUNT) << hQuery;
  }
  CFakeRecorder::ClearCalls();
  CFakeRecorder::SetOutHandle("KestoClient_FileQueryConnect", 31337);
  int32_t hQuery = 5;
  EXPECT_EQ(BREVAN_RESULT_NO_FREE_SLOT, Brevan_FileQueryConnect(&hQuery, hUser, &stQuery));
  EXPECT_EQ(BREVAN_INVALID_HANDLE, hQuery);
  const auto closes = CFakeRecorder::CallsOf("KestoClient_FileQueryDisconnect");
  ASSERT_EQ(1u, closes.size());
  EXPECT_EQ(31337, static_cast<int32_t>(closes[0].words[0]));

  // A refusal with a full table passes the library's result on; nothing is closed.
  CFakeRecorder::ClearCalls();
  // This time the library itself refuses, so there is nothing to undo and its 20 takes precedence
  // over the adapter's 18.
  CFakeRecorder::SetResult("KestoClient_FileQueryConnect", 20);
  hQuery = 5;
  EXPECT_EQ(20, Brevan_FileQueryConnect(&hQuery, hUser, &stQuery));
  EXPECT_EQ(BREVAN_INVALID_HANDLE, hQuery);
  EXPECT_TRUE(CFakeRecorder::CallsOf("KestoClient_FileQueryDisconnect").empty());
}

TEST_F(BrevanHandleTableTest, HandlesThatAreNotOpenAnswer3WithoutLibraryCall) {
  const int32_t hUser = Login(PROTOCOL_INDEX_PRIVATE, 7);
  const int32_t hStream = OpenStream(hUser, 70);
  CFakeRecorder::ClearCalls();
  m_pLog->Clear();
  // One value below the range, one directly above it, the last slot and an unused slot in the
  // middle. 0 is left out because both the user and the stream opened above hold it.
  for (int32_t hBad : {-1, BREVAN_HANDLE_COUNT, 999, 5}) {
    SCOPED_TRACE(hBad);
    EXPECT_EQ(BREVAN_RESULT_HANDLE_NOT_OPEN, Brevan_UserLogout(hBad));
    EXPECT_EQ(BREVAN_RESULT_HANDLE_NOT_OPEN, Brevan_DeviceControl(hBad, 1));
    EXPECT_EQ(BREVAN_RESULT_HANDLE_NOT_OPEN, Brevan_StreamMediaControl(hBad, 1));
    EXPECT_EQ(BREVAN_RESULT_HANDLE_NOT_OPEN, Brevan_RealStreamDisconnect(hBad));
    // The bad handle is tried in both positions next to an open stream, so each argument has to be
    // checked by itself.
    EXPECT_EQ(BREVAN_RESULT_HANDLE_NOT_OPEN, Brevan_HistoryStreamSync(hStream, hBad));
    EXPECT_EQ(BREVAN_RESULT_HANDLE_NOT_OPEN, Brevan_HistoryStreamSync(hBad, hStream));
    int32_t hOut = 44;
    FileQueryPara stQuery{};
    EXPECT_EQ(BREVAN_RESULT_HANDLE_NOT_OPEN, Brevan_FileQueryConnect(&hOut, hBad, &stQuery));
    EXPECT_EQ(44, hOut);
  }
  EXPECT_TRUE(CFakeRecorder::Calls().empty());
  // Exports of the user table name themselves in a failure line.
  for (const char* pszExport :
       {"Brevan_UserLogout", "Brevan_DeviceControl", "Brevan_FileQueryConnect"}) {
    bool bNamed = false;
    for (const std::string& strLine : m_pLog->LinesWith("Failed.")) {
      // The blanks on both sides make the name match as a whole word, so a longer export name that
      // contains it doesn't count.
      bNamed |= strLine.find(std::string(" ") + pszExport + " ") != std::string::npos;
    }
    EXPECT_TRUE(bNamed) << pszExport;
  }
}

TEST_F(BrevanHandleTableTest, RefusedLogoutKeepsTheHandleUsable) {
  const int32_t hUser = Login(PROTOCOL_INDEX_PRIVATE, 8);
  CFakeRecorder::SetResult("KestoClient_UserLogout", 20);
  EXPECT_EQ(20, Brevan_UserLogout(hUser));
  // The slot survives the refused logout and still leads to library handle 8, so the caller can go
  // on using it or try the logout again.
  EXPECT_EQ(0, Brevan_DeviceControl(hUser, 1));
  EXPECT_EQ(8,
            static_cast<int32_t>(CFakeRecorder::CallsOf("KestoClient_DeviceControl")[0].words[0]));
}

TEST_F(BrevanHandleTableTest, FailedOpenYieldsAHandleWhoseCloseCallsNoLibrary) {
  const int32_t hUser = Login(PROTOCOL_INDEX_PRIVATE, 8);
  CFakeRecorder::SetResult("KestoClient_RealStreamConnect", 17);
  StreamConnectPara stPara{};
  int32_t hStream = -1;
  EXPECT_EQ(17, Brevan_RealStreamConnect(&hStream, hUser, &stPara));
  // A failed open still takes a slot. The caller has to close it like any other, and that first
  // close answers 0, frees the slot and leaves the library alone; a second close then answers 3.
  ASSERT_TRUE(hStream >= 0 && hStream < BREVAN_HANDLE_COUNT) << hStream;
  EXPECT_EQ(0, Brevan_RealStreamDisconnect(hStream));
  EXPECT_TRUE(CFakeRecorder::CallsOf("KestoClient_RealStreamDisconnect").empty());
  EXPECT_EQ(BREVAN_RESULT_HANDLE_NOT_OPEN, Brevan_RealStreamDisconnect(hStream));
}

TEST_F(BrevanHandleTableTest, ClosedHandleIsHandedOutAgain) {
  const int32_t hUser = Login(PROTOCOL_INDEX_PRIVATE, 8);
  const int32_t hStream = OpenStream(hUser, 80);
  EXPECT_EQ(0, hStream);
  ASSERT_EQ(0, Brevan_RealStreamDisconnect(hStream));
  EXPECT_EQ(0, OpenStream(hUser, 81));
}

TEST_F(BrevanHandleTableTest, TwoStreamOperationPassesBothLibraryHandles) {
  const int32_t hUser = Login(PROTOCOL_INDEX_PRIVATE, 8);
  const int32_t hFirst = OpenStream(hUser, 9001);
  const int32_t hSecond = OpenStream(hUser, 9002);
  // A result other than 0 shows that the library's answer comes back unchanged.
  CFakeRecorder::SetResult("KestoClient_HistoryStreamSync", 41);
  EXPECT_EQ(41, Brevan_HistoryStreamSync(hFirst, hSecond));
  const auto calls = CFakeRecorder::CallsOf("KestoClient_HistoryStreamSync");
  ASSERT_EQ(1u, calls.size());
  // The order counts as well: the first stream's handle must arrive first.
  EXPECT_EQ(9001, static_cast<int32_t>(calls[0].words[0]));
  EXPECT_EQ(9002, static_cast<int32_t>(calls[0].words[1]));
}

TEST_F(BrevanHandleTableTest, ThreadsOpeningAtOnceNeverGetTheSameHandle) {
  const int32_t hUser = Login(PROTOCOL_INDEX_PRIVATE, 8);
  std::mutex lock;
  std::vector<int32_t> handles;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      StreamConnectPara stPara{};
      // Four threads with 150 opens each make 600 handles, which fit into the 1000 slots, so no
      // open may fail for lack of space.
      for (int i = 0; i < 150; ++i) {
        int32_t hStream = -1;
        if (Brevan_RealStreamConnect(&hStream, hUser, &stPara) != 0) continue;
        // The mutex guards just the vector. The open runs before it is taken, so the threads
        // really compete for slots.
        std::lock_guard<std::mutex> guard(lock);
        handles.push_back(hStream);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_EQ(600u, handles.size());
  // A set drops duplicates, so 600 entries mean that no slot was given out twice.
  EXPECT_EQ(600u, std::set<int32_t>(handles.begin(), handles.end()).size());
}

// A caller that looked a slot up, and releases it after another caller released it and a third
// took it again, must not free the third one's slot.
TEST(BrevanHandleTableUnitTest, StaleReleaseLeavesTheNewOwnersSlot) {
  auto pTable = std::make_unique<Adapter_Handle::CAdapterHandleTable>();
  Adapter_Handle::AdapterHandleRecord stRecord;
  stRecord.nProtocol = 0;
  stRecord.nLibraryHandle = 11;
  ASSERT_EQ(0, pTable->Allocate(stRecord));
  Adapter_Handle::AdapterSlot stFirst;
  Adapter_Handle::AdapterSlot stSecond;
  ASSERT_TRUE(pTable->Lookup(0, stFirst));
  // Both lookups happen before the release and therefore carry the same generation, like two
  // callers holding the same slot.
  ASSERT_TRUE(pTable->Lookup(0, stSecond));
  EXPECT_TRUE(pTable->Release(0, stFirst.dwGeneration));
  stRecord.nLibraryHandle = 22;
  ASSERT_EQ(0, pTable->Allocate(stRecord));
  // The slot index is still 0, but the generation from the old lookup no longer matches the new
  // owner's, so the release is refused and library handle 22 stays in place.
  EXPECT_FALSE(pTable->Release(0, stSecond.dwGeneration));
  Adapter_Handle::AdapterSlot stNow;
  ASSERT_TRUE(pTable->Lookup(0, stNow));
  EXPECT_EQ(22, stNow.nLibraryHandle);
}

}  // namespace
