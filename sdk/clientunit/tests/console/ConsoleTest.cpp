// The debug console through a console client of its own: datagrams of the console's format sent
// from a loopback UDP socket, the answers read back. With the setting off nothing listens.

#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "../live/LiveTestKit.h"
#include "CClient.h"
#include "CGlobalObject.h"
#include "KestoClient.h"
#include "../session/SessionTestKit.h"

namespace {

constexpr uint32_t kMagic = 0x05011154;
constexpr uint32_t kVersion = 0x1001;
constexpr std::size_t kRecordSize = 1040;
constexpr const char* kDevicePassword = "Very-Secret-77";

void PutBigEndian(std::vector<uint8_t>& vecBytes, std::size_t offset, uint32_t dwValue) {
  for (int i = 0; i < 4; ++i) vecBytes[offset + i] = static_cast<uint8_t>(dwValue >> (24 - 8 * i));
}

uint32_t GetBigEndian(const uint8_t* pBytes) {
  return (uint32_t{pBytes[0]} << 24) | (uint32_t{pBytes[1]} << 16) | (uint32_t{pBytes[2]} << 8) |
         pBytes[3];
}

// The record as the console's peers write it, byte by byte.
std::vector<uint8_t> Record(const std::string& strText, uint32_t dwMagic = kMagic) {
  std::vector<uint8_t> vecBytes(kRecordSize, 0);
  PutBigEndian(vecBytes, 0, dwMagic);
  PutBigEndian(vecBytes, 4, kVersion);
  PutBigEndian(vecBytes, 8, 1024);
  std::memcpy(vecBytes.data() + 12, strText.data(), std::min<std::size_t>(strText.size(), 1023));
  return vecBytes;
}

// A console peer on its own loopback port.
class CConsoleClient {
 public:
  explicit CConsoleClient(uint16_t wConsolePort) : m_wConsolePort(wConsolePort) {
    m_hSocket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in stLocal{};
    stLocal.sin_family = AF_INET;
    stLocal.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_hSocket, reinterpret_cast<sockaddr*>(&stLocal), sizeof stLocal);
  }
  ~CConsoleClient() { close(m_hSocket); }
  CConsoleClient(const CConsoleClient&) = delete;
  CConsoleClient& operator=(const CConsoleClient&) = delete;

  bool SendBytes(const std::vector<uint8_t>& vecBytes) {
    sockaddr_in stConsole{};
    stConsole.sin_family = AF_INET;
    stConsole.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    stConsole.sin_port = htons(m_wConsolePort);
    return sendto(m_hSocket, vecBytes.data(), vecBytes.size(), 0,
                  reinterpret_cast<sockaddr*>(&stConsole),
                  sizeof stConsole) == static_cast<ssize_t>(vecBytes.size());
  }
  bool Send(const std::string& strLine) { return SendBytes(Record(strLine)); }

  // The texts of the datagrams that arrive until one contains the text (or the time is up); all
  // of them joined. Every datagram must be a whole console record.
  std::string ReadUntil(const std::string& strEnd, int iTimeoutMs = 60000) {
    std::string strAll;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeoutMs);
    while (true) {
      int iLeft = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       deadline - std::chrono::steady_clock::now())
                                       .count());
      if (iLeft <= 0) return strAll;
      std::string strText;
      if (!ReadOne(strText, iLeft)) return strAll;
      strAll += strText;
      if (strText.find(strEnd) != std::string::npos) return strAll;
    }
  }
  // The texts of whatever arrives within the time.
  std::string ReadFor(int iMs) { return ReadUntil("\x01never\x01", iMs); }

  std::string Exchange(const std::string& strLine, const std::string& strEnd) {
    EXPECT_TRUE(Send(strLine));
    return ReadUntil(strEnd);
  }

 private:
  bool ReadOne(std::string& strText, int iTimeoutMs) {
    pollfd stPoll{m_hSocket, POLLIN, 0};
    if (poll(&stPoll, 1, iTimeoutMs) != 1) return false;
    uint8_t abyDatagram[2048];
    ssize_t received = recv(m_hSocket, abyDatagram, sizeof abyDatagram, 0);
    EXPECT_EQ(static_cast<ssize_t>(kRecordSize), received);
    if (received != static_cast<ssize_t>(kRecordSize)) return false;
    EXPECT_EQ(kMagic, GetBigEndian(abyDatagram));
    EXPECT_EQ(kVersion, GetBigEndian(abyDatagram + 4));
    EXPECT_EQ(1024u, GetBigEndian(abyDatagram + 8));
    EXPECT_EQ(0u, GetBigEndian(abyDatagram + 1036));
    const char* pszText = reinterpret_cast<const char*>(abyDatagram + 12);
    strText.assign(pszText, strnlen(pszText, 1024));
    return true;
  }

  uint16_t m_wConsolePort;
  int m_hSocket = -1;
};

// The loopback UDP ports from 7257 to 7500 that sockets of this process are bound to.
std::set<uint16_t> OwnConsolePorts() {
  std::set<std::string> setInodes;
  if (DIR* pDir = opendir("/proc/self/fd")) {
    while (dirent* pEntry = readdir(pDir)) {
      char acLink[256];
      std::string strPath = std::string("/proc/self/fd/") + pEntry->d_name;
      ssize_t length = readlink(strPath.c_str(), acLink, sizeof acLink - 1);
      if (length <= 0) continue;
      acLink[length] = '\0';
      if (std::strncmp(acLink, "socket:[", 8) == 0)
        setInodes.insert(std::string(acLink + 8, std::strlen(acLink + 8) - 1));
    }
    closedir(pDir);
  }
  std::set<uint16_t> setPorts;
  std::ifstream cUdp("/proc/net/udp");
  std::string strLine;
  std::getline(cUdp, strLine);
  while (std::getline(cUdp, strLine)) {
    std::istringstream cFields(strLine);
    std::string strSlot, strLocal, strRemote, strState, strQueues, strTimer, strRetransmit, strUid,
        strTimeout, strInode;
    cFields >> strSlot >> strLocal >> strRemote >> strState >> strQueues >> strTimer >>
        strRetransmit >> strUid >> strTimeout >> strInode;
    if (setInodes.count(strInode) == 0) continue;
    const uint16_t wPort =
        static_cast<uint16_t>(std::stoul(strLocal.substr(strLocal.find(':') + 1), nullptr, 16));
    if (wPort >= 7257 && wPort <= 7500) setPorts.insert(wPort);
  }
  return setPorts;
}

class CConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KestoClient_Stop();
    setenv("SDK_DEBUG_CONSOLE", "1", 1);
    {
      CLogCapture cLog;
      ASSERT_EQ(0, KestoClient_Start());
      m_wPort = CGlobalObject::Instance().CommandRPCServer().GetPort();
      ASSERT_GE(m_wPort, 7257);
      ASSERT_LE(m_wPort, 7500);
      // The operator learns the port from the start line.
      const std::string strLine = "command rpc server process " + std::to_string(getpid()) +
                                  " port:" + std::to_string(m_wPort) + ".\n";
      EXPECT_EQ(1u, cLog.Count({strLine}));
    }
    m_pClient = std::make_unique<CConsoleClient>(m_wPort);
  }
  void TearDown() override {
    m_pClient.reset();
    KestoClient_Stop();
    unsetenv("SDK_DEBUG_CONSOLE");
    KestoClient_SetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, 30000);
  }

  uint16_t m_wPort = 0;
  std::unique_ptr<CConsoleClient> m_pClient;
};

// One command line and what the console answers to it, in order: later lines depend on the
// interface entered by earlier ones.
struct tagConsoleStep {
  const char* pszLine;
  const char* pszEnd;       // the answer is read until a datagram contains this
  const char* pszExpected;  // the whole answer, or null
  const char* pszContains;  // a part of the answer, or null
};

TEST_F(CConsoleTest, BuiltInCommandsAndTheAttributeInterface) {
  const tagConsoleStep kSteps[] = {
      {"ls", "\n};\n",
       "interface list\n{\n\tCCmdSayHi\n\tCCmdReconnect\n\tCCmdClientManager\n\tCCmdSocketGuard"
       "\n\tCCmdClientService\n\tCCmdAttributeProxy\n\tCCmdRealStreamMonitor\n};\n",
       nullptr},
      {"cd ccmdattributeproxy", "enter:", "enter:ccmdattributeproxy\n", nullptr},
      {"ls", "\n};\n",
       "interface CCmdAttributeProxy\n{\tint ShowAttribute (void);\n\tint GetAttribute ( int );\n"
       "\tint SetAttribute ( int, int );\n\n};\n",
       nullptr},
      {"GetAttribute 2", "attribute:", nullptr, "] index:2 attribute:30000\n"},
      {"SetAttribute(2, 5000)", nullptr, nullptr, nullptr},
      {"getattribute(2)", "attribute:", nullptr, "] index:2 attribute:5000\n"},
      {"GetAttribute 7", "failed.", nullptr, "] index:7 failed."},
      {"GetAttribute", "error", "method parameter error:.\n", nullptr},
      {"Nothing 1", "no-exist", "method no-exist:Nothing.\n", nullptr},
      {"cd NoSuchThing", "error", "error: invalid parameter:cd NoSuchThing.\n", nullptr},
      // Still inside the attribute interface.
      {"dir", "\n};\n", nullptr, "interface CCmdAttributeProxy\n{"},
      {"dir CCmdSocketGuard", "\n};\n", nullptr,
       "\tint GetState (void);\n\tint GetWorkState (void);\n\tint SetWorkState ( int );\n"},
      {"cd", "error", "error: invalid parameter:cd.\n", nullptr},
      {"cd /", "enter:", "enter:/\n", nullptr},
      {"GetAttribute 2", "error", "error: invalid command:GetAttribute 2.\n", nullptr},
      {",,,", "error", "error: invalid command:,,,.\n", nullptr},
      {"Bogus(1)", "error", "error: invalid command:Bogus(1).\n", nullptr},
  };
  for (const tagConsoleStep& stStep : kSteps) {
    SCOPED_TRACE(stStep.pszLine);
    if (stStep.pszEnd == nullptr) {
      ASSERT_TRUE(m_pClient->Send(stStep.pszLine));
      continue;
    }
    const std::string strAnswer = m_pClient->Exchange(stStep.pszLine, stStep.pszEnd);
    if (stStep.pszExpected != nullptr) {
      EXPECT_EQ(stStep.pszExpected, strAnswer);
    }
    if (stStep.pszContains != nullptr) {
      EXPECT_NE(std::string::npos, strAnswer.find(stStep.pszContains)) << strAnswer;
    }
  }
  // The console's change is the library's.
  uint32_t dwValue = 0;
  ASSERT_EQ(0, KestoClient_GetAttribute(KESTO_ATTRIBUTE_REPLY_TIMEOUT, &dwValue));
  EXPECT_EQ(5000u, dwValue);
}

TEST_F(CConsoleTest, TheOtherInterfacesAnswerTheirMethods) {
  DeviceSim::tagDeviceSettings stSettings;
  stSettings.vecUsers = {{"admin", kDevicePassword}};
  stSettings.dwHeartBeatIntervalMs = 600000;
  DeviceSim::CVirtualDevice cDevice(stSettings);
  ASSERT_EQ(0, cDevice.Start());
  // Everything the login logs reaches the console peer from here on.
  ASSERT_NE(std::string::npos, m_pClient->Exchange("cd /", "enter:").find("enter:/\n"));
  UserLoginPara stLogin = SessionTestKit::LoginRecord(cDevice.GetPort(), "admin", kDevicePassword);
  int32_t hUser = -1;
  ASSERT_EQ(0, KestoClient_UserLogin(&hUser, &stLogin));

  const tagConsoleStep kSteps[] = {
      {"cd CCmdClientManager", "enter:", nullptr, "enter:CCmdClientManager\n"},
      {"GetClientNumber", "number", nullptr, "] client number:1\n"},
      {"GetThisClientSessionState 0", "index:0", nullptr, "] index:0 server:127.0.0.1 cmd:"},
      {"GetThisClientSessionState 600", "failed", nullptr, "] index:600 failed."},
      {"GetThisClientSessionState 9", "failed", nullptr, "] Client:9 failed."},
      {"GetClientOneRealStreamState 0 32", "failed", nullptr, "] client:0 stream:32 failed."},
      {"cd CCmdSocketGuard", "enter:", nullptr, "enter:CCmdSocketGuard\n"},
      {"SetWorkState 1", "Set Work", nullptr, "] Set Work State:1.\n"},
      {"GetWorkState", "Get Work", nullptr, "] Get Work State:1.\n"},
      {"GetState", "Control", nullptr, "CommandRPCInterface::CCmdSocketGuard::GetState : "},
      // The library's start started the keep-alive list, which left its control point there.
      {"cd CCmdRealStreamMonitor", "enter:", nullptr, "enter:CCmdRealStreamMonitor\n"},
      {"GetState", "thread", nullptr, "] control[value:0 line:"},
      {"cd CCmdSayHi", "enter:", nullptr, "enter:CCmdSayHi\n"},
      // SayHi answers through the log, which the console mirrors.
      {"SayHi5(-3, 300, 70000, 1.5, 2.25)", "a:", nullptr,
       "] a:-3 b:300 c:70000, d:1.500, e:2.250.\n"},
      {"SayHi0", "SayHi0", nullptr, "[CommandRPCInterface::CCmdSayHi::SayHi0 : "},
      {"SayHi2 1", "error", nullptr, "method parameter error: 1.\n"},
      {"cd CCmdClientService", "enter:", nullptr, "enter:CCmdClientService\n"},
      {"SetCaptureDump 1", "failed", nullptr, "SetCaptureDump : "},
      {"echo hello world", "process:", nullptr, "hello world process:"},
  };
  std::string strAll;
  for (const tagConsoleStep& stStep : kSteps) {
    SCOPED_TRACE(stStep.pszLine);
    const std::string strAnswer = m_pClient->Exchange(stStep.pszLine, stStep.pszEnd);
    strAll += strAnswer;
    if (stStep.pszContains != nullptr) {
      EXPECT_NE(std::string::npos, strAnswer.find(stStep.pszContains)) << strAnswer;
    }
  }
  EXPECT_TRUE(CGlobalObject::Instance().SocketGuard().GetWorkState());
  CGlobalObject::Instance().SocketGuard().SetWorkState(false);
  ASSERT_EQ(0, KestoClient_UserLogout(hUser));
  strAll += m_pClient->ReadFor(200);
  EXPECT_EQ(std::string::npos, strAll.find(kDevicePassword));
  cDevice.Stop();
}

TEST_F(CConsoleTest, BadDatagramsAreDroppedAndASplitRecordIsJoined) {
  // A fresh peer sending a wrong magic gets nothing back; the line is logged.
  {
    CConsoleClient cStranger(m_wPort);
    CLogCapture cLog;
    ASSERT_TRUE(cStranger.SendBytes(Record("ls", 0x12345678)));
    EXPECT_EQ("", cStranger.ReadFor(400));
    EXPECT_TRUE(SessionTestKit::WaitFor([&] {
      return cLog.Count({"CCommandRPCPacketHeader::CheckMagic",
                         "Magic = 83956052  m_dwMagic = "
                         "305419896"}) == 1;
    }));
    // A datagram longer than the record is dropped; the console still serves the next one.
    std::vector<uint8_t> vecLong = Record("ls");
    vecLong.resize(kRecordSize + 60, 0);
    ASSERT_TRUE(cStranger.SendBytes(vecLong));
    EXPECT_EQ("", cStranger.ReadFor(300));
    EXPECT_EQ("enter:/\n", cStranger.Exchange("cd /", "enter:"));
  }
  // A record in two datagrams is one command.
  const std::vector<uint8_t> vecRecord = Record("cd CCmdSayHi");
  ASSERT_TRUE(
      m_pClient->SendBytes(std::vector<uint8_t>(vecRecord.begin(), vecRecord.begin() + 500)));
  ASSERT_TRUE(m_pClient->SendBytes(std::vector<uint8_t>(vecRecord.begin() + 500, vecRecord.end())));
  EXPECT_EQ("enter:CCmdSayHi\n", m_pClient->ReadUntil("enter:"));
  // A line starting with a line feed is ignored.
  ASSERT_TRUE(m_pClient->Send("\nls"));
  EXPECT_EQ("", m_pClient->ReadFor(300));
}

TEST_F(CConsoleTest, TheConsoleStopsWithTheLibrary) {
  EXPECT_EQ(std::set<uint16_t>{m_wPort}, OwnConsolePorts());
  EXPECT_EQ("enter:/\n", m_pClient->Exchange("cd /", "enter:"));
  KestoClient_Stop();
  EXPECT_EQ(0, CGlobalObject::Instance().CommandRPCServer().GetPort());
  EXPECT_TRUE(OwnConsolePorts().empty());
  // Log lines no longer reach the former peer.
  SdkLog("after the stop\n");
  EXPECT_EQ("", m_pClient->ReadFor(200));
}

// The console while a live stream runs: the client's streams with their channel, handle,
// delivery, byte count and trace points, the packet-loss switch, and the reconnect list's
// recovery in hand while the stream's lost media connection is restored.
class CConsoleLiveTest : public LiveTestKit::CLiveTest {
 protected:
  void SetUp() override {
    setenv("SDK_DEBUG_CONSOLE", "1", 1);
    LiveTestKit::CLiveTest::SetUp();
    // Real-time pictures without end: the stream runs while the console is asked.
    m_pLive->SetPacing(DeviceSimMedia::ePacing::RealTime);
    m_pLive->SetFrameLimit(0);
    const uint16_t wPort = CGlobalObject::Instance().CommandRPCServer().GetPort();
    ASSERT_GE(wPort, 7257);
    m_pClient = std::make_unique<CConsoleClient>(wPort);
    ASSERT_EQ(0, Login(m_hUser));
  }
  void TearDown() override {
    m_pClient.reset();
    LiveTestKit::CLiveTest::TearDown();
    unsetenv("SDK_DEBUG_CONSOLE");
  }
  // Asks the console until its answer holds the text (the state it shows changes meanwhile).
  std::string AskUntil(const std::string& strLine, const std::string& strEnd,
                       const std::string& strWanted, int iTimeoutMs = 60000) {
    std::string strAnswer;
    SessionTestKit::WaitFor(
        [&] {
          strAnswer = m_pClient->Exchange(strLine, strEnd);
          return strAnswer.find(strWanted) != std::string::npos;
        },
        iTimeoutMs);
    return strAnswer;
  }
  ApplicationLayer::CRealStream* StreamOfSlot(uint32_t dwSlot) {
    ApplicationLayer::CClient* pClient = nullptr;
    ApplicationLayer::CRealStream* pStream = nullptr;
    if (CGlobalObject::Instance().ClientManager().Client(static_cast<uint32_t>(m_hUser), pClient) != 0 ||
        pClient == nullptr || pClient->GetRealStreamManager().GetStream(dwSlot, pStream) != 0)
      return nullptr;
    return pStream;
  }

  std::unique_ptr<CConsoleClient> m_pClient;
  int32_t m_hUser = -1;
};

TEST_F(CConsoleLiveTest, StreamStatePacketLossAndTheRecoveryInHand) {
  LiveTestKit::CFrameCollector cFrames;
  // Channel 2's main stream, then channel 1's sub stream: slots 0 and 1 of the client.
  const int32_t hMain = OpenStream(m_hUser, 2, 1, cFrames);
  const int32_t hSub = OpenStream(m_hUser, 1, 5, cFrames);
  ASSERT_GE(hMain, 0);
  ASSERT_GE(hSub, 0);
  ASSERT_TRUE(SessionTestKit::WaitFor([&] { return cFrames.Count(hMain) >= 3; }, 60000));
  ASSERT_NE(std::string::npos, m_pClient->Exchange("cd CCmdClientManager", "enter:").find("enter:"));

  // Both streams, one line each: channel, handle, delivering, bytes so far, the control trace
  // point (back between operations) and the last serial's halves.
  const std::string strAll =
      m_pClient->Exchange("GetClientRealStreamState " + std::to_string(m_hUser), "Stream:1 ");
  const std::string strMethod = "CommandRPCInterface::CCmdClientManager::GetClientRealStreamState";
  EXPECT_NE(std::string::npos, strAll.find("[" + strMethod + " : ")) << strAll;
  EXPECT_NE(std::string::npos,
            strAll.find("] Client:" + std::to_string(m_hUser) + " Stream:0 ch:2 index:" +
                        std::to_string(hMain) + " capture:1 flow:"))
      << strAll;
  EXPECT_NE(std::string::npos, strAll.find(" Stream:1 ch:1 index:" + std::to_string(hSub) +
                                           " capture:1 flow:"))
      << strAll;
  EXPECT_NE(std::string::npos, strAll.find("control[value:0 line:")) << strAll;
  // The byte count grows while the stream runs and the serial is read from the receive side.
  const std::string strOne = AskUntil("GetClientOneRealStreamState " + std::to_string(m_hUser) + " 0",
                                      "Stream[", "capture:1 flow:");
  const std::size_t flowAt = strOne.find("flow:");
  ASSERT_NE(std::string::npos, flowAt) << strOne;
  EXPECT_GT(std::stoul(strOne.substr(flowAt + 5)), 0u) << strOne;
  EXPECT_NE(std::string::npos, strOne.find("] Stream[value:0 line:")) << strOne;
  EXPECT_EQ(std::string::npos, strOne.find("Stream[value:0 line:0]")) << strOne;
  // A slot without a stream, a client without streams.
  EXPECT_NE(std::string::npos,
            m_pClient->Exchange("GetClientOneRealStreamState " + std::to_string(m_hUser) + " 9",
                                "failed")
                .find("] GetState:9 failed."));
  EXPECT_NE(std::string::npos,
            m_pClient->Exchange("GetClientRealStreamState 600", "failed").find("] client:600 failed."));
  EXPECT_NE(std::string::npos,
            m_pClient->Exchange("GetClientRealStreamState 7", "failed").find("] Client:7 failed."));

  // The packet-loss report of every stream of the client, on with 1 and off with anything else.
  ApplicationLayer::CRealStream* pMain = StreamOfSlot(0);
  ApplicationLayer::CRealStream* pSub = StreamOfSlot(1);
  ASSERT_TRUE(pMain != nullptr && pSub != nullptr);
  EXPECT_FALSE(pMain->IsPacketLossReported());
  ASSERT_TRUE(m_pClient->Send("SetClientRealStreamPakcetLose " + std::to_string(m_hUser) + " 1"));
  ASSERT_TRUE(SessionTestKit::WaitFor([&] { return pMain->IsPacketLossReported(); }));
  EXPECT_TRUE(pSub->IsPacketLossReported());
  ASSERT_TRUE(m_pClient->Send("SetClientRealStreamPakcetLose " + std::to_string(m_hUser) + " 2"));
  ASSERT_TRUE(SessionTestKit::WaitFor([&] { return !pMain->IsPacketLossReported(); }));
  EXPECT_FALSE(pSub->IsPacketLossReported());

  // A stopped stream shows capture:0 flow:0. The device falls silent first and the client reads
  // every frame it sent: a frame still on its way would be counted after the stop.
  m_pLive->SetSilent(true);
  ASSERT_TRUE(SessionTestKit::WaitFor([&] {
    return m_pLive->ParkedCount() == m_pLive->ConnectedCount() &&
           cFrames.Count(hSub) == m_pLive->SentFrames(1, 5).size();
  }));
  ASSERT_EQ(0, KestoClient_StreamMediaControl(hSub, 2));
  const std::string strStopped =
      m_pClient->Exchange("GetClientOneRealStreamState " + std::to_string(m_hUser) + " 1", "Stream[");
  EXPECT_NE(std::string::npos, strStopped.find(" capture:0 flow:0 ")) << strStopped;
  m_pLive->SetSilent(false);

  // Nothing to recover yet.
  ASSERT_NE(std::string::npos, m_pClient->Exchange("cd CCmdReconnect", "enter:").find("enter:"));
  EXPECT_NE(std::string::npos, m_pClient->Exchange("GetCurrentRecover", "userdata")
                                   .find("] type:0, index:0, userdata[0, 0, 0, 0, 0]\n"));
  EXPECT_NE(std::string::npos,
            m_pClient->Exchange("ShowRecoverTick", "expend").find(" recover:0 expend:"));
  // The device drops the main stream's media connection and answers its recreation late: the
  // recovery of the stream (type 2, its handle, delivering) is in hand meanwhile.
  m_pDevice->Faults().SetReplyFault(136, DeviceSim::eFaultDelay, 3000);
  ASSERT_GE(m_pLive->KillMediaConnections(), 1u);
  const std::string strRecover =
      AskUntil("GetCurrentRecover", "userdata", "] type:2, index:" + std::to_string(hMain) + ", userdata[1, ");
  EXPECT_NE(std::string::npos,
            strRecover.find("] type:2, index:" + std::to_string(hMain) + ", userdata[1, "))
      << strRecover;
  const std::string strTick = m_pClient->Exchange("ShowRecoverTick", "expend");
  const std::size_t recoverAt = strTick.find(" recover:");
  ASSERT_NE(std::string::npos, recoverAt) << strTick;
  EXPECT_NE(0ul, std::stoul(strTick.substr(recoverAt + 9))) << strTick;
  m_pDevice->Faults().ClearReplyFaults();
  // Restored: the stream delivers again and the list has nothing in hand.
  const std::size_t before = cFrames.Count(hMain);
  ASSERT_TRUE(SessionTestKit::WaitFor([&] { return cFrames.Count(hMain) >= before + 3; }, 60000));
  EXPECT_NE(std::string::npos,
            AskUntil("GetCurrentRecover", "userdata", "] type:0, index:0,").find("type:0"));

  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(hMain));
  EXPECT_EQ(0, KestoClient_RealStreamDisconnect(hSub));
  EXPECT_EQ(0, KestoClient_UserLogout(m_hUser));
}

struct tagSettingCase {
  const char* pszValue;  // null: the variable is absent
};

class CConsoleOffTest : public ::testing::TestWithParam<tagSettingCase> {
 protected:
  void TearDown() override {
    KestoClient_Stop();
    unsetenv("SDK_DEBUG_CONSOLE");
  }
};

TEST_P(CConsoleOffTest, WithoutTheSettingNothingListens) {
  KestoClient_Stop();
  if (GetParam().pszValue != nullptr)
    setenv("SDK_DEBUG_CONSOLE", GetParam().pszValue, 1);
  else
    unsetenv("SDK_DEBUG_CONSOLE");
  CLogCapture cLog;
  ASSERT_EQ(0, KestoClient_Start());
  EXPECT_EQ(0, CGlobalObject::Instance().CommandRPCServer().GetPort());
  EXPECT_TRUE(OwnConsolePorts().empty());
  EXPECT_EQ(0u, cLog.Count({"command rpc server"}));
}

INSTANTIATE_TEST_SUITE_P(Settings, CConsoleOffTest,
                         ::testing::Values(tagSettingCase{nullptr}, tagSettingCase{"0"},
                                           tagSettingCase{"yes"}, tagSettingCase{"11"},
                                           tagSettingCase{""}));

}  // namespace
