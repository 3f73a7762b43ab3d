// What restores talk-back sessions and stream transfers whose media connection the device drops:
// the reconnect list connects them anew (and starts a session again that was started), with the
// caller's handle, request and callback; a disconnect or a logout while the recovery waits
// withdraws it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "../api/LogCapture.h"
#include "CClient.h"
#include "CGlobalObject.h"
#include "CPacketStreamTransferConnectRequest.h"
#include "CPacketVoiceStreamCreateRequest.h"
#include "CTransferHandles.h"
#include "CVoiceStreamManager.h"
#include "TransferTestKit.h"

namespace {

using DeviceSim::CTransferStore;
using TransferTestKit::PatternBytes;
using TransferTestKit::WaitFor;

// Ends only a hang: a recovery comes in a few reconnect periods.
constexpr int kRecoveryTimeoutMs = 60000;

class CAudioBlocks {
 public:
  static int32_t OnAudio(int32_t, uint32_t, const VoiceStreamData* pData, void* pUser) {
    auto* pSelf = static_cast<CAudioBlocks*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->m_lock);
    pSelf->m_vecBlocks.emplace_back(pData->m_pbyData, pData->m_pbyData + pData->m_dwLength);
    return 0;
  }
  std::vector<std::vector<uint8_t>> Blocks() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecBlocks;
  }

 private:
  std::mutex m_lock;
  std::vector<std::vector<uint8_t>> m_vecBlocks;
};

class CTransferRecoverTest : public TransferTestKit::CTransferTest {
 protected:
  void SetUp() override {
    // A reconnect pass every 100 ms; it takes effect with the library's start.
    KestoClient_Stop();
    CGlobalObject::Instance().ReconnectList().SetPeriod(100);
    TransferTestKit::CTransferTest::SetUp();
  }
  void TearDown() override {
    TransferTestKit::CTransferTest::TearDown();
    CGlobalObject::Instance().ReconnectList().SetPeriod(5000);
  }

  CTransferStore::tagSession Session(uint32_t dwFlag) {
    CTransferStore::tagSession stSession;
    Store().GetSession(dwFlag, stSession);
    return stSession;
  }
  bool WaitMedia(uint32_t dwFlag) {
    return WaitFor([&] { return Session(dwFlag).bMediaOpen; }, kRecoveryTimeoutMs);
  }
  // Waits for the session of that kind that follows dwOld, with its media connection open.
  bool WaitSuccessor(uint32_t dwKind, uint32_t dwOld, uint32_t& dwNew) {
    return WaitFor(
        [&] {
          const std::vector<uint32_t> vecFlags = Store().Sessions(dwKind);
          if (vecFlags.empty() || vecFlags.back() == dwOld) return false;
          dwNew = vecFlags.back();
          return Session(dwNew).bMediaOpen;
        },
        kRecoveryTimeoutMs);
  }
  void Refuse(uint32_t dwKind) {
    CTransferStore::tagFaults stFaults;
    stFaults.dwRefuseKind = dwKind;
    stFaults.dwRefuseCode = dwKind != 0 ? 1 : 0;
    Store().SetFaults(stFaults);
  }
  // Starts (1) or stops (2) a voice session on its object, as the stream control export does
  // for voice handles: the session's result, or -1 for an unknown handle.
  static int VoiceControl(int32_t hVoice, uint32_t dwCommand) {
    ApplicationLayer::CClient* pClient = nullptr;
    uint32_t dwSlot = 0;
    if (NWTransfer::CTransferHandles::Find(static_cast<uint32_t>(hVoice),
                                           ApplicationLayer::eMediaResourceVoiceStream, pClient,
                                           dwSlot) != 0)
      return -1;
    ApplicationLayer::CVoiceStream* pVoice = pClient->GetVoiceStreamManager().Get(dwSlot);
    if (pVoice == nullptr) return -1;
    return dwCommand == 1 ? pVoice->Start() : pVoice->Stop();
  }
  static uint32_t Pending() { return CGlobalObject::Instance().ReconnectList().PendingCount(); }
  // Drops the session's media connection, with creates of its kind refused, and waits until the
  // reconnect list has tried (and failed) to restore it at least twice.
  void LoseAndKeepWaiting(uint32_t dwKind, uint32_t dwFlag, CLogCapture& log) {
    Refuse(dwKind);
    const uint32_t dwPending = Pending();
    Store().CloseMedia(dwFlag);
    ASSERT_TRUE(WaitFor([&] { return Pending() == dwPending + 1; }, kRecoveryTimeoutMs));
    ASSERT_TRUE(WaitFor(
        [&] {
          return log.Count({"Recover index:", "CVoiceStreamRecover"}) +
                     log.Count({"Recover index:", "CStreamTransferRecover"}) >=
                 2;
        },
        kRecoveryTimeoutMs));
  }
  // Sends audio blocks until one is queued again (the session is back), then count more; they
  // must all reach the device's session dwFlag in order.
  void ExpectAudioReaches(int32_t hVoice, uint32_t dwFlag, uint32_t dwCount) {
    std::vector<std::vector<uint8_t>> vecSent;
    for (uint32_t i = 0; i < dwCount; ++i) {
      vecSent.push_back(PatternBytes(164, 300 + i));
      MediaDataBlock stBlock{vecSent.back().data(), 164};
      ASSERT_EQ(0, KestoClient_VoiceStreamSend(static_cast<uint32_t>(hVoice), &stBlock)) << i;
    }
    ASSERT_TRUE(WaitFor([&] { return Session(dwFlag).vecItems.size() == vecSent.size(); }));
    const CTransferStore::tagSession stSession = Session(dwFlag);
    for (std::size_t i = 0; i < vecSent.size(); ++i)
      EXPECT_EQ(vecSent[i], stSession.vecItems[i].vecData) << i;
  }
};

TEST_F(CTransferRecoverTest, VoiceSessionComesBackAsItWas) {
  struct tagCase {
    const char* pszName;
    bool bStart;             // started before the loss
    bool bStopWhileWaiting;  // stopped by the caller while the recovery waits
    bool bStartedAfter;      // what the device sees of the new session
  };
  const tagCase astCases[] = {
      {"connected", false, false, false},
      {"started", true, false, true},
      {"started, stopped while waiting", true, true, false},
  };
  for (const tagCase& stCase : astCases) {
    SCOPED_TRACE(stCase.pszName);
    VoiceStreamConnectPara stPara{2, 3, 1, {7, 8, 9}};
    int32_t hVoice = -1;
    ASSERT_EQ(0, KestoClient_VoiceStreamConnect(&hVoice, m_hUser, &stPara));
    CAudioBlocks cAudio;
    ASSERT_EQ(0, KestoClient_VoiceStreamCB(static_cast<uint32_t>(hVoice), CAudioBlocks::OnAudio,
                                           &cAudio));
    const uint32_t dwOld = Store().Sessions(CTransferStore::eKindVoice).back();
    ASSERT_TRUE(WaitMedia(dwOld));
    if (stCase.bStart) {
      ASSERT_EQ(0, VoiceControl(hVoice, 1));
      ASSERT_TRUE(Session(dwOld).bStarted);
    }
    CLogCapture log;
    if (stCase.bStopWhileWaiting) {
      LoseAndKeepWaiting(CTransferStore::eKindVoice, dwOld, log);
      // A start has no media connection to talk on; a stop only keeps the recovery from
      // starting the session again.
      EXPECT_EQ(12, VoiceControl(hVoice, 1));
      EXPECT_EQ(0, VoiceControl(hVoice, 2));
      Refuse(0);
    } else {
      Store().CloseMedia(dwOld);
    }
    uint32_t dwNew = 0;
    ASSERT_TRUE(WaitSuccessor(CTransferStore::eKindVoice, dwOld, dwNew));
    ASSERT_TRUE(WaitFor([&] { return Pending() == 0; }));
    EXPECT_EQ(1u, log.Count({"CVoiceStream::SessionDisconnect(IMediaSession *pMedia) m_eStatus : ",
                             stCase.bStart ? ": 4" : ": 2"}));
    const CTransferStore::tagSession stNew = Session(dwNew);
    EXPECT_EQ(2u, stNew.dwChannel);
    EXPECT_EQ(3u, stNew.dwVoiceMode);
    EXPECT_EQ(1u, stNew.dwTransferMode);
    if (stCase.bStartedAfter) {
      ASSERT_TRUE(WaitFor([&] { return Session(dwNew).bStarted; }, kRecoveryTimeoutMs));
    } else {
      // The recovery is done (nothing pending) and left the session as it was.
      EXPECT_FALSE(stNew.bStarted);
    }
    // The device's old session, without its media connection for good, is ended.
    EXPECT_TRUE(Session(dwOld).bReleased);

    // Both ways again, on the same handle and with the same callback.
    ExpectAudioReaches(hVoice, dwNew, 20);
    const std::vector<uint8_t> vecDevice = PatternBytes(320, 77);
    ASSERT_EQ(0, Store().PushToSession(dwNew, vecDevice));
    ASSERT_TRUE(WaitFor([&] { return cAudio.Blocks().size() == 1; }));
    EXPECT_EQ(vecDevice, cAudio.Blocks()[0]);

    EXPECT_EQ(0, KestoClient_VoiceStreamDisconnect(static_cast<uint32_t>(hVoice)));
    EXPECT_TRUE(Session(dwNew).bReleased);
  }
}

// A second loss after a recovery is recovered as well.
TEST_F(CTransferRecoverTest, VoiceSessionSurvivesRepeatedLosses) {
  VoiceStreamConnectPara stPara{0, 1, 1, {}};
  int32_t hVoice = -1;
  ASSERT_EQ(0, KestoClient_VoiceStreamConnect(&hVoice, m_hUser, &stPara));
  ASSERT_EQ(0, VoiceControl(hVoice, 1));
  uint32_t dwFlag = Store().Sessions(CTransferStore::eKindVoice).back();
  ASSERT_TRUE(WaitMedia(dwFlag));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Store().CloseMedia(dwFlag);
    uint32_t dwNew = 0;
    ASSERT_TRUE(WaitSuccessor(CTransferStore::eKindVoice, dwFlag, dwNew));
    dwFlag = dwNew;
    ASSERT_TRUE(WaitFor([&] { return Session(dwFlag).bStarted; }, kRecoveryTimeoutMs));
  }
  ExpectAudioReaches(hVoice, dwFlag, 5);
  EXPECT_EQ(1u + 3u, Store().Sessions(CTransferStore::eKindVoice).size());
  EXPECT_EQ(0, KestoClient_VoiceStreamDisconnect(static_cast<uint32_t>(hVoice)));
}

TEST_F(CTransferRecoverTest, StreamTransferComesBackWithItsRequest) {
  StreamTransferConnectPara stPara{1, 2, 4, 5, 12, 1, {}};
  std::strcpy(stPara.m_szOsdText, "Dock 9");
  int32_t hTransfer = -1;
  ASSERT_EQ(0, KestoClient_StreamTransferConnect(&hTransfer, m_hUser, 6, &stPara));
  const uint32_t dwOld = Store().Sessions(CTransferStore::eKindStreamTransfer).back();
  ASSERT_TRUE(WaitMedia(dwOld));
  CLogCapture log;
  Store().CloseMedia(dwOld);
  uint32_t dwNew = 0;
  ASSERT_TRUE(WaitSuccessor(CTransferStore::eKindStreamTransfer, dwOld, dwNew));
  ASSERT_TRUE(WaitFor([&] { return Pending() == 0; }));
  EXPECT_GE(log.Count({"CStreamTransfer::SessionDisconnect(IMediaSession *pMedia) m_eStatus : 2"}),
            1u);
  const CTransferStore::tagSession stNew = Session(dwNew);
  EXPECT_EQ(6u, stNew.dwChannel);
  EXPECT_EQ((std::vector<int32_t>{1, 2, 4, 5, 12, 1}),
            std::vector<int32_t>(stNew.anStreamWords, stNew.anStreamWords + 6));
  EXPECT_EQ("Dock 9", stNew.strOSDText);
  EXPECT_TRUE(Session(dwOld).bReleased);

  std::vector<std::vector<uint8_t>> vecSent;
  for (uint32_t i = 0; i < 20; ++i) {
    vecSent.push_back(PatternBytes(900 + 13 * i, 40 + i));
    StreamTransferSendPara stSend{};
    stSend.m_dwFirstWord = i;
    stSend.m_stData = {vecSent.back().data(), static_cast<uint32_t>(vecSent.back().size())};
    ASSERT_EQ(0, KestoClient_StreamTransferSend(hTransfer, &stSend)) << i;
  }
  ASSERT_TRUE(WaitFor([&] { return Session(dwNew).vecItems.size() == vecSent.size(); }));
  const CTransferStore::tagSession stAfter = Session(dwNew);
  for (uint32_t i = 0; i < vecSent.size(); ++i) {
    EXPECT_EQ(vecSent[i], stAfter.vecItems[i].vecData) << i;
    EXPECT_EQ(i, stAfter.vecItems[i].dwFirstWord);
  }
  EXPECT_EQ(0, KestoClient_StreamTransferDisconnect(hTransfer));
  EXPECT_TRUE(Session(dwNew).bReleased);
}

// The caller closes a session whose recovery keeps failing: the request leaves the reconnect
// list with it, the device's session is ended, and nothing is re-created once the device would
// accept it again.
TEST_F(CTransferRecoverTest, DisconnectWhileWaitingWithdrawsTheRecovery) {
  struct tagCase {
    const char* pszName;
    uint32_t dwKind;
  };
  const tagCase astCases[] = {{"voice", CTransferStore::eKindVoice},
                              {"stream transfer", CTransferStore::eKindStreamTransfer}};
  for (const tagCase& stCase : astCases) {
    SCOPED_TRACE(stCase.pszName);
    int32_t hHandle = -1;
    if (stCase.dwKind == CTransferStore::eKindVoice) {
      VoiceStreamConnectPara stPara{1, 2, 1, {}};
      ASSERT_EQ(0, KestoClient_VoiceStreamConnect(&hHandle, m_hUser, &stPara));
    } else {
      StreamTransferConnectPara stPara{1, 1, 1, 1, 1, 0, {}};
      ASSERT_EQ(0, KestoClient_StreamTransferConnect(&hHandle, m_hUser, 3, &stPara));
    }
    const uint32_t dwFlag = Store().Sessions(stCase.dwKind).back();
    ASSERT_TRUE(WaitMedia(dwFlag));
    CLogCapture log;
    LoseAndKeepWaiting(stCase.dwKind, dwFlag, log);
    const std::size_t sessions = Store().Sessions(stCase.dwKind).size();
    if (stCase.dwKind == CTransferStore::eKindVoice) {
      EXPECT_EQ(0, KestoClient_VoiceStreamDisconnect(static_cast<uint32_t>(hHandle)));
    } else {
      EXPECT_EQ(0, KestoClient_StreamTransferDisconnect(hHandle));
    }
    // Withdrawn by the disconnect itself, not by a later pass.
    EXPECT_EQ(0u, Pending());
    EXPECT_TRUE(Session(dwFlag).bReleased);
    // A pass under way when the disconnect came does not wait for it: it ends on its own, and
    // finds the session closed.
    ASSERT_TRUE(WaitFor([] {
      ApplicationLayer::tagReconnectRequest stCurrent{};
      CGlobalObject::Instance().ReconnectList().GetCurrentRecover(stCurrent);
      return stCurrent.m_dwReconnectID == 0;
    }));
    Refuse(0);
    // The connection is usable, and the kind accepted again: a fresh session of the same kind
    // is the only one the device gets.
    int32_t hAgain = -1;
    if (stCase.dwKind == CTransferStore::eKindVoice) {
      VoiceStreamConnectPara stPara{1, 2, 1, {}};
      ASSERT_EQ(0, KestoClient_VoiceStreamConnect(&hAgain, m_hUser, &stPara));
      EXPECT_EQ(sessions + 1, Store().Sessions(stCase.dwKind).size());
      EXPECT_EQ(0, KestoClient_VoiceStreamDisconnect(static_cast<uint32_t>(hAgain)));
    } else {
      StreamTransferConnectPara stPara{1, 1, 1, 1, 1, 0, {}};
      ASSERT_EQ(0, KestoClient_StreamTransferConnect(&hAgain, m_hUser, 3, &stPara));
      EXPECT_EQ(sessions + 1, Store().Sessions(stCase.dwKind).size());
      EXPECT_EQ(0, KestoClient_StreamTransferDisconnect(hAgain));
    }
    EXPECT_EQ(0u, Pending());
  }
}

// A logout while a voice session waits for a recovery that keeps failing (and a stream transfer
// came back): it returns without waiting for the reconnect list, takes the request along and
// ends the device's sessions.
TEST_F(CTransferRecoverTest, LogoutWhileRecoveriesWaitReturnsPromptly) {
  VoiceStreamConnectPara stVoice{0, 1, 1, {}};
  int32_t hVoice = -1;
  ASSERT_EQ(0, KestoClient_VoiceStreamConnect(&hVoice, m_hUser, &stVoice));
  StreamTransferConnectPara stTransfer{1, 1, 1, 1, 1, 0, {}};
  int32_t hTransfer = -1;
  ASSERT_EQ(0, KestoClient_StreamTransferConnect(&hTransfer, m_hUser, 2, &stTransfer));
  const uint32_t dwVoice = Store().Sessions(CTransferStore::eKindVoice).back();
  const uint32_t dwTransfer = Store().Sessions(CTransferStore::eKindStreamTransfer).back();
  ASSERT_TRUE(WaitMedia(dwVoice));
  ASSERT_TRUE(WaitMedia(dwTransfer));
  CLogCapture log;
  // Voice sessions refused: every pass fails the voice session's recovery.
  CTransferStore::tagFaults stFaults;
  stFaults.dwRefuseKind = CTransferStore::eKindVoice;
  stFaults.dwRefuseCode = 1;
  Store().SetFaults(stFaults);
  Store().CloseMedia(dwVoice);
  Store().CloseMedia(dwTransfer);
  // The transfer recovers (its kind is accepted); the voice session keeps waiting.
  uint32_t dwTransferNew = 0;
  ASSERT_TRUE(WaitSuccessor(CTransferStore::eKindStreamTransfer, dwTransfer, dwTransferNew));
  ASSERT_TRUE(WaitFor([&] { return Pending() == 1; }, kRecoveryTimeoutMs));
  ASSERT_TRUE(WaitFor([&] { return log.Count({"Recover index:", "CVoiceStreamRecover"}) >= 2; },
                      kRecoveryTimeoutMs));

  auto logout = std::async(std::launch::async, [&] { return KestoClient_UserLogout(m_hUser); });
  ASSERT_EQ(std::future_status::ready, logout.wait_for(std::chrono::seconds(60)));
  EXPECT_EQ(0, logout.get());
  EXPECT_EQ(0u, Pending());
  EXPECT_TRUE(Session(dwVoice).bReleased);
  EXPECT_TRUE(Session(dwTransferNew).bReleased);
  // The handles went with the login.
  const std::vector<uint8_t> vecBlock = PatternBytes(160);
  MediaDataBlock stBlock{vecBlock.data(), 160};
  EXPECT_EQ(3, KestoClient_VoiceStreamSend(static_cast<uint32_t>(hVoice), &stBlock));
  m_hUser = -1;
}

// A device that answers logins but leaves the request that would restore a session unanswered
// (dropped) or answers it late (held): the caller's close and logout come back while the
// recovery still waits for the device, and what a late answer made is undone.
class CTransferRecoveryCallerTest : public CTransferRecoverTest {
 protected:
  // Ends only a hang: a call that comes back at all comes back in moments.
  static constexpr int kHangGuardMs = 60000;
  // Longer than the hang guard, so that a call that waited for the recovery's unanswered
  // request cannot come back within it.
  static constexpr uint32_t kReplyTimeoutMs = 90000;
  // Longer than any test: ended by Release.
  static constexpr uint32_t kHoldMs = 10 * 60 * 1000;

  void SetUp() override {
    CTransferRecoverTest::SetUp();
    ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, kReplyTimeoutMs));
  }
  void TearDown() override {
    m_pDevice->Faults().Release();
    CTransferRecoverTest::TearDown();
  }

  struct tagKind {
    const char* pszName;
    uint32_t dwKind;         // the device's session kind
    uint32_t dwCreate;       // the command that creates such a session
    uint32_t dwRequestType;  // the reconnect request of its recovery
  };
  static constexpr tagKind kVoice{"voice", CTransferStore::eKindVoice,
                                  StreamPacket::CPacketVoiceStreamCreateRequest::kCommandID,
                                  ApplicationLayer::tagReconnectRequest::eTypeVoiceStream};
  static constexpr tagKind kTransfer{
      "stream transfer", CTransferStore::eKindStreamTransfer,
      StreamPacket::CPacketStreamTransferConnectRequest::kCommandID,
      ApplicationLayer::tagReconnectRequest::eTypeStreamTransfer};

  static int32_t Open(const tagKind& stKind, int32_t hUser) {
    int32_t hHandle = -1;
    if (stKind.dwKind == CTransferStore::eKindVoice) {
      VoiceStreamConnectPara stPara{1, 2, 1, {}};
      if (KestoClient_VoiceStreamConnect(&hHandle, hUser, &stPara) != 0) return -1;
    } else {
      StreamTransferConnectPara stPara{1, 1, 1, 1, 1, 0, {}};
      if (KestoClient_StreamTransferConnect(&hHandle, hUser, 3, &stPara) != 0) return -1;
    }
    return hHandle;
  }
  static int32_t Close(const tagKind& stKind, int32_t hHandle) {
    return stKind.dwKind == CTransferStore::eKindVoice
               ? KestoClient_VoiceStreamDisconnect(static_cast<uint32_t>(hHandle))
               : KestoClient_StreamTransferDisconnect(hHandle);
  }
  // Whether the reconnect list is running the recovery of this session at this moment.
  static bool IsRecovering(const tagKind& stKind, int32_t hHandle) {
    ApplicationLayer::tagReconnectRequest stCurrent{};
    CGlobalObject::Instance().ReconnectList().GetCurrentRecover(stCurrent);
    return stCurrent.m_dwReconnectID != 0 && stCurrent.m_dwType == stKind.dwRequestType &&
           stCurrent.m_dwIndex == static_cast<uint32_t>(hHandle);
  }
  // Opens a session whose media connection the device then cuts, after it began to treat the
  // creates of that kind with eFault; true once the recovery waits for the device's answer.
  bool OpenAndCut(const tagKind& stKind, DeviceSim::eReplyFault eFault, int32_t& hHandle,
                  uint32_t& dwFlag) {
    hHandle = Open(stKind, m_hUser);
    if (hHandle < 0) return false;
    dwFlag = Store().Sessions(stKind.dwKind).back();
    if (!WaitMedia(dwFlag)) return false;
    const uint32_t dwSeen = m_pDevice->Faults().SeenCount(stKind.dwCreate);
    m_pDevice->Faults().SetReplyFault(stKind.dwCreate, eFault, kHoldMs);
    Store().CloseMedia(dwFlag);
    return WaitFor(
        [&] {
          return m_pDevice->Faults().SeenCount(stKind.dwCreate) == dwSeen + 1 &&
                 (eFault != DeviceSim::eFaultDelay ||
                  m_pDevice->Faults().HeldRequests(stKind.dwCreate) == 1) &&
                 IsRecovering(stKind, hHandle);
        },
        kRecoveryTimeoutMs);
  }
};

TEST_F(CTransferRecoveryCallerTest, CloseAndLogoutReturnWhileTheRecoveryWaitsForTheDevice) {
  struct tagCase {
    tagKind stKind;
    bool bLogout;  // the login is closed instead of the session
  };
  const tagCase astCases[] = {
      {kVoice, false}, {kVoice, true}, {kTransfer, false}, {kTransfer, true}};
  for (const tagCase& stCase : astCases) {
    SCOPED_TRACE(std::string(stCase.stKind.pszName) + (stCase.bLogout ? ", logout" : ", close"));
    if (m_hUser < 0) ASSERT_EQ(0, Login(m_hUser));
    int32_t hHandle = -1;
    uint32_t dwFlag = 0;
    ASSERT_TRUE(OpenAndCut(stCase.stKind, DeviceSim::eFaultDrop, hHandle, dwFlag))
        << "the recovery does not ask for the session anew";

    std::atomic<bool> bReturned{false};
    std::atomic<int32_t> iResult{-1};
    const int32_t hUser = m_hUser;
    std::thread caller([&] {
      iResult.store(stCase.bLogout ? KestoClient_UserLogout(hUser) : Close(stCase.stKind, hHandle));
      bReturned.store(true);
    });
    const bool bInTime = WaitFor([&] { return bReturned.load(); }, kHangGuardMs);
    // A logout ends the command connection, and with it the recovery's wait; a close leaves it
    // waiting.
    const bool bStillWaiting = stCase.bLogout || IsRecovering(stCase.stKind, hHandle);
    EXPECT_TRUE(bInTime) << "the call waited for the recovery's round trip";
    EXPECT_TRUE(bStillWaiting) << "the call came back only after the recovery's wait";
    caller.join();
    EXPECT_EQ(0, iResult.load());
    // Withdrawn by the call itself; the device's lost session is ended.
    EXPECT_EQ(0u, Pending());
    EXPECT_TRUE(WaitFor([&] { return Session(dwFlag).bReleased; }));
    // The logout ends the recovery's wait; nothing outlives the login.
    if (!stCase.bLogout) EXPECT_EQ(0, KestoClient_UserLogout(m_hUser));
    m_hUser = -1;
    EXPECT_TRUE(WaitFor([&] { return !IsRecovering(stCase.stKind, hHandle); }, kHangGuardMs));
    EXPECT_EQ(0u, Pending());
    for (uint32_t dwSession : Store().Sessions(stCase.stKind.dwKind))
      EXPECT_TRUE(Session(dwSession).bReleased) << dwSession;
    m_pDevice->Faults().ClearReplyFaults();
  }
}

// The device holds the recovery's create and answers it only after the caller closed the
// session: the recovery finds the session closed and ends the device's new session again, and
// the login carries on.
TEST_F(CTransferRecoveryCallerTest, SessionClosedDuringTheRecoveryLeavesNothingBehind) {
  for (const tagKind& stKind : {kVoice, kTransfer}) {
    SCOPED_TRACE(stKind.pszName);
    int32_t hHandle = -1;
    uint32_t dwFlag = 0;
    ASSERT_TRUE(OpenAndCut(stKind, DeviceSim::eFaultDelay, hHandle, dwFlag))
        << "the recovery does not ask for the session anew";
    const std::size_t sessions = Store().Sessions(stKind.dwKind).size();
    // The close's own request waits behind the held create on the device's connection, but on
    // this side the close goes ahead at once: it withdraws the session's request.
    std::atomic<bool> bReturned{false};
    std::thread caller([&] {
      EXPECT_EQ(0, Close(stKind, hHandle));
      bReturned.store(true);
    });
    EXPECT_TRUE(WaitFor([&] { return Pending() == 0; }, kHangGuardMs))
        << "the close waited for the recovery's round trip";
    EXPECT_EQ(1u, m_pDevice->Faults().HeldRequests(stKind.dwCreate));
    m_pDevice->Faults().ClearReplyFaults();
    m_pDevice->Faults().Release();
    EXPECT_TRUE(WaitFor([&] { return bReturned.load(); }, kHangGuardMs));
    caller.join();
    // The held create came through and made a session; the recovery ends it again.
    ASSERT_TRUE(WaitFor([&] { return Store().Sessions(stKind.dwKind).size() == sessions + 1; }));
    const uint32_t dwMade = Store().Sessions(stKind.dwKind).back();
    EXPECT_TRUE(WaitFor([&] { return !IsRecovering(stKind, hHandle); }, kHangGuardMs));
    EXPECT_TRUE(WaitFor([&] { return Session(dwMade).bReleased; }));
    EXPECT_TRUE(Session(dwFlag).bReleased);
    EXPECT_EQ(0u, Pending());
    // The login carries on: a new session of the same kind comes up and closes.
    const int32_t hAgain = Open(stKind, m_hUser);
    ASSERT_GE(hAgain, 0);
    EXPECT_TRUE(WaitMedia(Store().Sessions(stKind.dwKind).back()));
    EXPECT_EQ(0, Close(stKind, hAgain));
    m_pDevice->Faults().Reset();
  }
}

// The library's stop while a recovery waits for a device that never answers its request: the
// stop comes back without waiting for that answer, and the device's sessions are ended.
TEST_F(CTransferRecoveryCallerTest, StopOfTheLibraryReturnsWhileTheRecoveryWaitsForTheDevice) {
  int32_t hHandle = -1;
  uint32_t dwFlag = 0;
  ASSERT_TRUE(OpenAndCut(kVoice, DeviceSim::eFaultDrop, hHandle, dwFlag))
      << "the recovery does not ask for the session anew";
  std::atomic<bool> bReturned{false};
  std::atomic<int32_t> iResult{-1};
  std::thread caller([&] {
    iResult.store(KestoClient_Stop());
    bReturned.store(true);
  });
  EXPECT_TRUE(WaitFor([&] { return bReturned.load(); }, kHangGuardMs))
      << "the stop waited for the recovery's round trip";
  caller.join();
  EXPECT_EQ(0, iResult.load());
  m_hUser = -1;
  EXPECT_EQ(0u, m_pDevice->Faults().HeldCount());
  for (uint32_t dwSession : Store().Sessions(CTransferStore::eKindVoice))
    EXPECT_TRUE(WaitFor([&] { return Session(dwSession).bReleased; })) << dwSession;
}

}  // namespace
