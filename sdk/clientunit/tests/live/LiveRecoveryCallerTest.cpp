// A device that answers logins but not the request that would restore a stream: the stream's
// recovery waits for the device, and the caller's own calls on that stream (close, stop, start,
// logout) come back meanwhile instead of waiting for the recovery's round trip, also while the
// recovery waits for the answer on its new media connection. A close made while the recovery
// waits leaves nothing behind once the device answers after all.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "../system/SilentPeer.h"
#include "CClient.h"
#include "CGlobalObject.h"
#include "CPacketLoginGetFlag.h"
#include "CRealStream.h"
#include "LiveTestKit.h"

namespace {

using namespace LiveTestKit;
using SessionTestKit::WaitFor;
using SilentPeerKit::CSilentPeer;

constexpr uint32_t kRealStreamCreateRequest = 136;
// Ends only a hang: a call that comes back at all comes back in moments.
constexpr int kHangGuardMs = 60000;
// Longer than the hang guard, so that a call that waited for the recovery's unanswered request
// cannot come back within it.
constexpr uint32_t kReplyTimeoutMs = 90000;
// Longer than any test: ended by Release.
constexpr uint32_t kHoldMs = 10 * 60 * 1000;

enum class eCall { eDisconnect, eStop, eStart, eLogout };

struct tagCallCase {
  const char* pszName;
  eCall eWhich;
};

// Runs one call on a thread of its own and tells whether it came back within the hang guard;
// the thread is joined in any case (after the recovery's wait, when the call was held by it).
class CCallerThread {
 public:
  template <typename TCall>
  explicit CCallerThread(TCall fnCall)
      : m_thread([this, fnCall] {
          m_iResult.store(fnCall());
          m_bReturned.store(true);
        }) {}
  ~CCallerThread() { Join(); }
  bool ReturnsInTime() { return WaitFor([&] { return m_bReturned.load(); }, kHangGuardMs); }
  void Join() {
    if (m_thread.joinable()) m_thread.join();
  }
  int32_t Result() const { return m_iResult.load(); }

 private:
  std::atomic<bool> m_bReturned{false};
  std::atomic<int32_t> m_iResult{-1};
  std::thread m_thread;
};

class CLiveRecoveryCallerTest : public CLiveTest {
 protected:
  void SetUp() override {
    CLiveTest::SetUp();
    ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, kReplyTimeoutMs));
  }

  // Whether the reconnect list is running the recovery of this stream at this moment.
  static bool IsRecovering(int32_t hStream) {
    ApplicationLayer::tagReconnectRequest stCurrent{};
    CGlobalObject::Instance().ReconnectList().GetCurrentRecover(stCurrent);
    return stCurrent.m_dwReconnectID != 0 &&
           stCurrent.m_dwType == ApplicationLayer::tagReconnectRequest::eTypeRealStream &&
           stCurrent.m_dwIndex == static_cast<uint32_t>(hStream);
  }

  // The stream object behind a handle (its slot stays in the client's table for the process).
  static ApplicationLayer::CRealStream* StreamOf(int32_t hUser, int32_t hStream) {
    CGlobalObject& cGlobal = CGlobalObject::Instance();
    ApplicationLayer::tagMediaResource stEntry{};
    ApplicationLayer::CClient* pClient = nullptr;
    ApplicationLayer::CRealStream* pStream = nullptr;
    if (cGlobal.MediaResources().GetMediaResource(static_cast<uint32_t>(hStream), stEntry) != 0 ||
        cGlobal.ClientManager().Client(static_cast<uint32_t>(hUser), pClient) != 0 ||
        pClient->GetRealStreamManager().GetStream(stEntry.m_dwSessionIndex, pStream) != 0) {
      return nullptr;
    }
    return pStream;
  }

  static ApplicationLayer::CClient* ClientOf(int32_t hUser) {
    ApplicationLayer::CClient* pClient = nullptr;
    CGlobalObject::Instance().ClientManager().Client(static_cast<uint32_t>(hUser), pClient);
    return pClient;
  }

  // A delivering stream whose media connection the device has just cut, after it began to
  // answer the create requests with eFault.
  int32_t OpenAndCut(int32_t hUser, CFrameCollector& cFrames, DeviceSim::eReplyFault eFault) {
    m_pLive->SetFrameLimit(0);
    m_pLive->SetPacing(DeviceSimMedia::ePacing::RealTime);
    const int32_t hStream = OpenStream(hUser, 0, 5, cFrames);
    if (hStream < 0 || !WaitFor([&] { return cFrames.Count(hStream) > 5; })) return -1;
    m_pDevice->Faults().SetReplyFault(kRealStreamCreateRequest, eFault, kHoldMs);
    EXPECT_EQ(1u, m_pLive->KillMediaConnections());
    return hStream;
  }
};

class CLiveRecoveryCallTest : public CLiveRecoveryCallerTest,
                              public ::testing::WithParamInterface<tagCallCase> {};

// The device leaves the recovery's create unanswered; each call of the caller comes back while
// the recovery still waits for that answer.
TEST_P(CLiveRecoveryCallTest, CallReturnsWhileTheRecoveryWaitsForTheDevice) {
  const tagCallCase& stCase = GetParam();
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  CFrameCollector cFrames;
  const int32_t hStream = OpenAndCut(hUser, cFrames, DeviceSim::eFaultDrop);
  ASSERT_GE(hStream, 0);
  ASSERT_TRUE(WaitFor([&] {
    return m_pDevice->Faults().DroppedRequests(kRealStreamCreateRequest) == 1 &&
           IsRecovering(hStream);
  }, kHangGuardMs)) << "the recovery does not ask for the stream anew";

  CCallerThread caller([&]() -> int32_t {
    switch (stCase.eWhich) {
      case eCall::eDisconnect: return KestoClient_RealStreamDisconnect(hStream);
      case eCall::eStop: return KestoClient_StreamMediaControl(hStream, 2);
      case eCall::eStart: return KestoClient_StreamMediaControl(hStream, 1);
      case eCall::eLogout: return KestoClient_UserLogout(hUser);
    }
    return -1;
  });
  const bool bInTime = caller.ReturnsInTime();
  // The logout ends the command connection, and with it the recovery's wait; every other call
  // leaves it waiting.
  const bool bStillWaiting = stCase.eWhich == eCall::eLogout || IsRecovering(hStream);
  EXPECT_TRUE(bInTime) << "the call waited for the recovery's round trip";
  EXPECT_TRUE(bStillWaiting) << "the call came back only after the recovery's wait";
  caller.Join();
  if (stCase.eWhich == eCall::eDisconnect || stCase.eWhich == eCall::eLogout) {
    EXPECT_EQ(0, caller.Result());
    // The handle is gone with the call.
    EXPECT_NE(0, KestoClient_StreamMediaControl(hStream, 1));
  }
  if (stCase.eWhich != eCall::eLogout) EXPECT_EQ(0, KestoClient_UserLogout(hUser));
  // The logout ends the recovery's wait; nothing outlives the login: no stream on the device, no
  // request in the reconnect list.
  EXPECT_TRUE(WaitFor([&] { return !IsRecovering(hStream); }, kHangGuardMs));
  EXPECT_TRUE(WaitFor([&] { return m_pLive->StreamCount() == 0; }));
  EXPECT_TRUE(WaitFor([&] { return CGlobalObject::Instance().ReconnectList().PendingCount() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CLiveRecoveryCallTest,
    ::testing::Values(tagCallCase{"Disconnect", eCall::eDisconnect},
                      tagCallCase{"Stop", eCall::eStop}, tagCallCase{"Start", eCall::eStart},
                      tagCallCase{"Logout", eCall::eLogout}),
    [](const ::testing::TestParamInfo<tagCallCase>& info) { return info.param.pszName; });

// The device holds the recovery's create and answers it only after the caller closed the stream:
// the recovery finds the stream closed and undoes what it made, so that neither the device's
// stream nor the media client outlives the close.
TEST_F(CLiveRecoveryCallerTest, StreamClosedDuringTheRecoveryLeavesNothingBehind) {
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  // The held answer goes on any way out of the test, so that nothing waits for it.
  struct tagRelease {
    DeviceSim::CVirtualDevice& cDevice;
    ~tagRelease() { cDevice.Faults().Release(); }
  } stRelease{*m_pDevice};
  CFrameCollector cFrames;
  const int32_t hStream = OpenAndCut(hUser, cFrames, DeviceSim::eFaultDelay);
  ASSERT_GE(hStream, 0);
  ApplicationLayer::CRealStream* pStream = StreamOf(hUser, hStream);
  ASSERT_NE(nullptr, pStream);
  const uint32_t dwCreates = m_pLive->CreateCount();
  ASSERT_TRUE(WaitFor([&] {
    return m_pDevice->Faults().HeldRequests(kRealStreamCreateRequest) == 1 && IsRecovering(hStream);
  }, kHangGuardMs)) << "the recovery does not ask for the stream anew";

  // The close's own destroy request waits behind the held create on the device's connection,
  // but on this side the close goes ahead at once: it withdraws the stream's request.
  CCallerThread caller([&] { return KestoClient_RealStreamDisconnect(hStream); });
  EXPECT_TRUE(WaitFor([&] {
    return CGlobalObject::Instance().ReconnectList().PendingCount() == 0;
  }, kHangGuardMs)) << "the close waited for the recovery's round trip";
  EXPECT_EQ(1u, m_pDevice->Faults().HeldRequests(kRealStreamCreateRequest));

  m_pDevice->Faults().Release();
  ASSERT_TRUE(caller.ReturnsInTime());
  EXPECT_EQ(0, caller.Result());
  // The held create came through and made a stream on the device; the recovery destroys it again.
  EXPECT_TRUE(WaitFor([&] { return m_pLive->CreateCount() == dwCreates + 1; }));
  EXPECT_TRUE(WaitFor([&] { return !IsRecovering(hStream); }));
  EXPECT_TRUE(WaitFor([&] { return m_pLive->StreamCount() == 0; }));
  ApplicationLayer::CClient* pClient = nullptr;
  ASSERT_EQ(0, CGlobalObject::Instance().ClientManager().Client(static_cast<uint32_t>(hUser), pClient));
  EXPECT_EQ(0u, pClient->GetMediaClientManager().UsedCount());
  EXPECT_EQ(ApplicationLayer::CRealStream::eStateDisconnected, pStream->GetState());
  EXPECT_EQ(0u, CGlobalObject::Instance().ReconnectList().PendingCount());
  // The login carries on: a new stream of the same channel plays.
  m_pDevice->Faults().ClearReplyFaults();
  CFrameCollector cAgain;
  const int32_t hAgain = OpenStream(hUser, 0, 5, cAgain);
  ASSERT_GE(hAgain, 0);
  EXPECT_TRUE(WaitFor([&] { return cAgain.Count(hAgain) > 5; }));
  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(hAgain));
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
}

// The device leaves the recovery's create unanswered and then cuts the command connection that
// carries it: the create fails with the connection instead of waiting out its reply time-out, so
// the client's own recovery, which comes after it, logs in again and the stream comes back.
TEST_F(CLiveRecoveryCallerTest, ARecoveryCallOnALostConnectionEndsWithItAndTheStreamComesBack) {
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  CFrameCollector cFrames;
  const int32_t hStream = OpenAndCut(hUser, cFrames, DeviceSim::eFaultDrop);
  ASSERT_GE(hStream, 0);
  ASSERT_TRUE(WaitFor([&] {
    return m_pDevice->Faults().DroppedRequests(kRealStreamCreateRequest) == 1 &&
           IsRecovering(hStream);
  }, kHangGuardMs)) << "the recovery does not ask for the stream anew";
  m_pDevice->Faults().ClearReplyFaults();
  const uint32_t dwCreates = m_pLive->CreateCount();
  ASSERT_EQ(1u, m_pDevice->CloseSession(DeviceSim::CVirtualDevice::kAllSessions));
  EXPECT_TRUE(WaitFor([&] { return m_pLive->CreateCount() > dwCreates; }, kHangGuardMs))
      << "the recovery waited for an answer on the lost connection";
  const std::size_t dwFrames = cFrames.Count(hStream);
  EXPECT_TRUE(WaitFor([&] { return cFrames.Count(hStream) > dwFrames + 5; }, kHangGuardMs));
  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(hStream));
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
  EXPECT_TRUE(WaitFor([&] { return m_pLive->StreamCount() == 0; }));
}

// The device answers the recovery's create but never the identifier on its new media connection:
// a logout comes back while the recovery still waits for that answer, and nothing outlives it.
TEST_F(CLiveRecoveryCallerTest, LogoutReturnsWhileTheRecoveryOpensItsMediaConnection) {
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_MEDIA_TIMEOUT, kReplyTimeoutMs));
  struct tagRestore {
    DeviceSim::CVirtualDevice& cDevice;
    ~tagRestore() {
      cDevice.MediaServer().SetIdentifierFault(
          DeviceSim::CDeviceMediaServer::eIdentifierFault::eNone);
      KestoClient_SetAttribute(KESTO_ATTRIBUTE_MEDIA_TIMEOUT, 30000);
    }
  } stRestore{*m_pDevice};
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  m_pLive->SetFrameLimit(0);
  m_pLive->SetPacing(DeviceSimMedia::ePacing::RealTime);
  CFrameCollector cFrames;
  const int32_t hStream = OpenStream(hUser, 0, 5, cFrames);
  ASSERT_GE(hStream, 0);
  ASSERT_TRUE(WaitFor([&] { return cFrames.Count(hStream) > 5; }));
  DeviceSim::CDeviceMediaServer& cMedia = m_pDevice->MediaServer();
  const uint32_t dwIdentifiers = cMedia.IdentifierCount();
  cMedia.SetIdentifierFault(DeviceSim::CDeviceMediaServer::eIdentifierFault::eNoAnswer);
  ASSERT_EQ(1u, m_pLive->KillMediaConnections());
  ASSERT_TRUE(WaitFor([&] {
    return cMedia.IdentifierCount() == dwIdentifiers + 1 && IsRecovering(hStream);
  }, kHangGuardMs)) << "the recovery does not open its media connection";

  CCallerThread caller([&] { return KestoClient_UserLogout(hUser); });
  EXPECT_TRUE(caller.ReturnsInTime()) << "the logout waited for the recovery's media connection";
  caller.Join();
  EXPECT_EQ(0, caller.Result());
  EXPECT_TRUE(WaitFor([&] { return !IsRecovering(hStream); }, kHangGuardMs));
  EXPECT_TRUE(WaitFor([&] { return m_pLive->StreamCount() == 0; }));
  EXPECT_TRUE(
      WaitFor([&] { return CGlobalObject::Instance().ReconnectList().PendingCount() == 0; }));
}

// A device that takes the connection of a client's recovery but leaves its login unanswered: the
// logout comes back while the recovery still waits for that answer, and the recovery does not
// log in again after it.
TEST_F(CLiveRecoveryCallerTest, LogoutReturnsWhileTheClientsRecoveryWaitsForItsLogin) {
  constexpr uint32_t kLoginGetFlag = CmdPacket::CPacketLoginGetFlag::kCommandID;
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  auto fnRecovering = [&] {
    ApplicationLayer::tagReconnectRequest stCurrent{};
    CGlobalObject::Instance().ReconnectList().GetCurrentRecover(stCurrent);
    return stCurrent.m_dwReconnectID != 0 &&
           stCurrent.m_dwType == ApplicationLayer::tagReconnectRequest::eTypeClient &&
           stCurrent.m_dwIndex == static_cast<uint32_t>(hUser);
  };
  const uint32_t dwSeen = m_pDevice->Faults().SeenCount(kLoginGetFlag);
  m_pDevice->Faults().SetReplyFault(kLoginGetFlag, DeviceSim::eFaultDrop);
  ASSERT_EQ(1u, m_pDevice->CloseSession(m_pDevice->LoggedInSessions().at(0)));
  ASSERT_TRUE(WaitFor([&] {
    return m_pDevice->Faults().SeenCount(kLoginGetFlag) == dwSeen + 1 && fnRecovering();
  }, kHangGuardMs)) << "the client's recovery does not log in again";

  CCallerThread caller([&] { return KestoClient_UserLogout(hUser); });
  EXPECT_TRUE(caller.ReturnsInTime()) << "the logout waited for the recovery's login";
  caller.Join();
  EXPECT_EQ(0, caller.Result());
  EXPECT_TRUE(WaitFor([&] { return !fnRecovering(); }, kHangGuardMs));
  EXPECT_EQ(0u, CGlobalObject::Instance().ReconnectList().PendingCount());
  // The login was not tried again after the logout.
  m_pDevice->Faults().ClearReplyFaults();
  EXPECT_EQ(dwSeen + 1, m_pDevice->Faults().SeenCount(kLoginGetFlag));
  EXPECT_TRUE(WaitFor([&] { return m_pDevice->OpenSessionCount() == 0; }));
}

enum class eRecovery { eClient, eStream };
enum class eEnd { eLogout, eLibraryStop };

struct tagSilentCase {
  const char* pszName;
  // The client's own recovery (its command connection) or a stream's (its media connection).
  eRecovery eWhich;
  eEnd eHow;
};

class CSilentPeerRecoveryTest : public CLiveRecoveryCallerTest,
                                public ::testing::WithParamInterface<tagSilentCase> {};

// The device's address stops answering connection requests while a recovery connects there: a
// logout or the library's stop comes back without waiting for the connect time-out, and the
// connect is abandoned.
TEST_P(CSilentPeerRecoveryTest, CallReturnsWhileTheRecoveryConnectsToAPeerThatNeverAnswers) {
  const tagSilentCase& stCase = GetParam();
  // Longer than the hang guard, so that a call held by the connect cannot come back within it.
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_CONNECT_TIMEOUT, kReplyTimeoutMs));
  CSilentPeer cPeer;
  ASSERT_TRUE(cPeer.IsReady());
  int32_t hUser = -1;
  ASSERT_EQ(0, Login(hUser));
  ApplicationLayer::CClient* pClient = ClientOf(hUser);
  ASSERT_NE(nullptr, pClient);
  ApplicationLayer::tagServerInformation stServer{};
  ASSERT_EQ(0, pClient->GetServerInformation(stServer));
  CFrameCollector cFrames;
  if (stCase.eWhich == eRecovery::eStream) {
    m_pLive->SetFrameLimit(0);
    m_pLive->SetPacing(DeviceSimMedia::ePacing::RealTime);
    const int32_t hStream = OpenStream(hUser, 0, 5, cFrames);
    ASSERT_GE(hStream, 0);
    ASSERT_TRUE(WaitFor([&] { return cFrames.Count(hStream) > 5; }));
    stServer.m_dwTcpMediaPort = cPeer.Port();
    ASSERT_EQ(0, pClient->SetServerInformation(stServer));
    ASSERT_EQ(1u, m_pLive->KillMediaConnections());
  } else {
    stServer.m_dwCommandPort = cPeer.Port();
    ASSERT_EQ(0, pClient->SetServerInformation(stServer));
    ASSERT_EQ(1u, m_pDevice->CloseSession(m_pDevice->LoggedInSessions().at(0)));
  }
  ASSERT_TRUE(WaitFor([&] { return cPeer.WaitingConnects() == 1; }, kHangGuardMs))
      << "the recovery does not connect";

  CCallerThread caller([&] {
    return stCase.eHow == eEnd::eLogout ? KestoClient_UserLogout(hUser) : KestoClient_Stop();
  });
  EXPECT_TRUE(caller.ReturnsInTime()) << "the call waited for the recovery's connect";
  caller.Join();
  EXPECT_EQ(0, caller.Result());
  EXPECT_TRUE(WaitFor([&] { return cPeer.WaitingConnects() == 0; }))
      << "the recovery's connect goes on";
  EXPECT_EQ(0u, CGlobalObject::Instance().ReconnectList().PendingCount());
  EXPECT_TRUE(WaitFor([&] { return m_pLive->StreamCount() == 0; }));
  EXPECT_TRUE(WaitFor([&] { return m_pDevice->OpenSessionCount() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CSilentPeerRecoveryTest,
    ::testing::Values(tagSilentCase{"ClientLogout", eRecovery::eClient, eEnd::eLogout},
                      tagSilentCase{"ClientLibraryStop", eRecovery::eClient, eEnd::eLibraryStop},
                      tagSilentCase{"StreamLogout", eRecovery::eStream, eEnd::eLogout},
                      tagSilentCase{"StreamLibraryStop", eRecovery::eStream, eEnd::eLibraryStop}),
    [](const ::testing::TestParamInfo<tagSilentCase>& info) { return info.param.pszName; });

}  // namespace
