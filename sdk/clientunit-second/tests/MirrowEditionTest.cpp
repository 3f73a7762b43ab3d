// Mirrow's edition linked into this program with the shared objects: the per-client media
// connection limit of both protocols and the log line form, against the virtual device.

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <cstring>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "CClient.h"
#include "CClientClassic.h"
#include "CClientManagerClassic.h"
#include "CGlobalObject.h"
#include "CRecordService.h"
#include "CTransferStore.h"
#include "CVirtualDevice.h"
#include "TransferTimeouts.h"
#include "Mirrow.h"
#include "SdkLog.h"
#include "../../clientunit/tests/system/WaitFor.h"

namespace {

// The fixture keeps the client library running around each of its tests. A test calls Login, which
// starts a virtual device in this process and logs in to it through the public call, then uses the
// returned handle for further calls. Results are checked against what the calls give back, what
// the device recorded, or how long a call took. The devices are members, so they are still there
// when TearDown stops the library and are destroyed only after it. The log test at the end needs
// neither device nor started library and stands outside the fixture.
class CMirrowEditionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, KestoClient_Start()); }
  void TearDown() override { KestoClient_Stop(); }

  // Starts one more device and returns the user handle on it. A fatal assertion cannot be used in
  // a function that returns a value, so failures here let the test go on, and callers check the
  // handle themselves. It starts at -1, so a login that writes no handle fails their check.
  int32_t Login(DeviceSim::eDeviceProtocol eProtocol, uint32_t dwSelector) {
    DeviceSim::tagDeviceSettings stSettings;
    stSettings.eProtocol = eProtocol;
    m_vecDevices.push_back(std::make_unique<DeviceSim::CVirtualDevice>(stSettings));
    EXPECT_EQ(0, m_vecDevices.back()->Start());
    MirrowUserLoginPara stPara{};
    std::snprintf(stPara.ServerIP, sizeof stPara.ServerIP, "127.0.0.1");
    stPara.CommandPort = m_vecDevices.back()->GetPort();
    std::strcpy(stPara.UName, "admin");
    std::strcpy(stPara.UPass, "admin");
    stPara.ProtocolType = dwSelector;
    int32_t hUser = -1;
    EXPECT_EQ(0, KestoClient_UserLogin(&hUser, &stPara));
    return hUser;
  }

  // One entry for each Login, the newest at the back. The devices are held by pointer, so one
  // keeps its address when a second Login makes the vector grow.
  std::vector<std::unique_ptr<DeviceSim::CVirtualDevice>> m_vecDevices;
};

// Takes media connections until the client refuses one; gives them back. The number taken.
template <typename TClient>
uint32_t TakeAllMediaConnections(TClient& cClient) {
  std::vector<uint32_t> vecTaken;
  // CreateMediaClient fills dwIndex with the index it took. The cap of 1000 ends the loop if the
  // client never refuses, and the caller's comparison with 128 then fails instead of the test
  // hanging.
  for (uint32_t dwIndex = 0; vecTaken.size() < 1000 && cClient.CreateMediaClient(dwIndex) == 0;)
    vecTaken.push_back(dwIndex);
  for (uint32_t dwIndex : vecTaken) EXPECT_EQ(0, cClient.DestroyMediaClient(dwIndex));
  if (!vecTaken.empty()) {
    // With no gaps the last index is one below the count: 128 connections end at index 127.
    EXPECT_EQ(vecTaken.size() - 1, vecTaken.back());
  }
  return static_cast<uint32_t>(vecTaken.size());
}

TEST_F(CMirrowEditionTest, AClientOfEitherProtocolHolds128MediaConnections) {
  const int32_t hPrivate = Login(DeviceSim::eDeviceProtocol::eNewborn, 2);
  ASSERT_GE(hPrivate, 0);
  ApplicationLayer::CClient* pClient = nullptr;
  ASSERT_EQ(0, CGlobalObject::Instance().ClientManager().Client(hPrivate, pClient));
  ASSERT_NE(nullptr, pClient);
  EXPECT_EQ(128u, TakeAllMediaConnections(*pClient));
  // Index 128 is beyond the table.
  EXPECT_EQ(nullptr, pClient->GetMediaClient(128));
  // All connections were given back by now, so these two lookups test the range of the table and
  // not whether a connection is in use.
  EXPECT_NE(nullptr, pClient->GetMediaClient(127));

  // The first login stays open, so both protocols are logged in side by side while the second
  // limit is measured.
  const int32_t hClassic = Login(DeviceSim::eDeviceProtocol::eClassic, 1);
  ASSERT_GE(hClassic, KESTO_CLIENT_CLASSIC_HANDLE_BASE);
  ApplicationLayer::CClientClassic* pClassic = nullptr;
  // Classic handles start at a base value, while their manager counts from zero: a handle equal to
  // the base is its client 0.
  ASSERT_EQ(0, CGlobalObject::Instance().ClientManagerClassic().Client(
                   hClassic - KESTO_CLIENT_CLASSIC_HANDLE_BASE, pClassic));
  ASSERT_NE(nullptr, pClassic);
  EXPECT_EQ(128u, TakeAllMediaConnections(*pClassic));

  EXPECT_EQ(0, KestoClient_UserLogout(hPrivate));
  EXPECT_EQ(0, KestoClient_UserLogout(hClassic));
}

// A private-server part with its login and the stream fields after it, each its own value.
MirrowDecoderPrivateServerInfo PrivateServer(uint32_t dwSeed) {
  MirrowDecoderPrivateServerInfo stInfo{};
  stInfo.m_dwEnable = 1;
  stInfo.m_dwDeviceProtocolValue = 2;
  std::snprintf(stInfo.m_stUserLogin.ServerIP, sizeof stInfo.m_stUserLogin.ServerIP, "10.0.0.%u",
                dwSeed);
  stInfo.m_stUserLogin.CommandPort = 30000 + dwSeed;
  std::snprintf(stInfo.m_stUserLogin.UName, sizeof stInfo.m_stUserLogin.UName, "user%u", dwSeed);
  std::snprintf(stInfo.m_stUserLogin.UPass, sizeof stInfo.m_stUserLogin.UPass, "pass%u", dwSeed);
  // Keeps the channel within 1 to 7. Seeds 1 and 8 both give channel 2, so it is the address,
  // port, name and password that tell the records apart.
  stInfo.m_stRealStream.m_dwChannel = dwSeed % 7 + 1;
  stInfo.m_stRealStream.m_dwTransferMode = 1;
  stInfo.m_stRealStream.m_dwMediaType = 2;
  return stInfo;
}

void ExpectSameServer(const MirrowDecoderPrivateServerInfo& stSet,
                      const MirrowDecoderPrivateServerInfo& stGot) {
  EXPECT_STREQ(stSet.m_stUserLogin.ServerIP, stGot.m_stUserLogin.ServerIP);
  EXPECT_EQ(stSet.m_stUserLogin.CommandPort, stGot.m_stUserLogin.CommandPort);
  EXPECT_STREQ(stSet.m_stUserLogin.UName, stGot.m_stUserLogin.UName);
  EXPECT_STREQ(stSet.m_stUserLogin.UPass, stGot.m_stUserLogin.UPass);
  // The fields after the shorter login block come back at their own places.
  EXPECT_EQ(stSet.m_stRealStream.m_dwChannel, stGot.m_stRealStream.m_dwChannel);
  EXPECT_EQ(stSet.m_stRealStream.m_dwTransferMode, stGot.m_stRealStream.m_dwTransferMode);
  EXPECT_EQ(stSet.m_stRealStream.m_dwMediaType, stGot.m_stRealStream.m_dwMediaType);
}

TEST_F(CMirrowEditionTest, DecoderRecordsCarryTheShorterLoginBlock) {
  const int32_t hUser = Login(DeviceSim::eDeviceProtocol::eNewborn, 2);
  ASSERT_GE(hUser, 0);
  auto pLoop = std::make_unique<MirrowDecoderLoopConfig>();
  pLoop->m_dwEnable = 1;
  pLoop->m_dwPoolTime = 45;
  for (uint32_t i = 0; i < 16; ++i) pLoop->m_astSource[i].m_stPrivateServer = PrivateServer(i + 1);
  ASSERT_EQ(0, KestoClient_DecoderSetChannelLoopConfig(hUser, 2, pLoop.get()));
  auto pGot = std::make_unique<MirrowDecoderLoopConfig>();
  // Filled with a pattern first, so a field the call leaves unwritten cannot pass for a returned
  // value.
  std::memset(pGot.get(), 0xA5, sizeof *pGot);
  ASSERT_EQ(0, KestoClient_DecoderGetChannelLoopConfig(hUser, 2, pGot.get()));
  EXPECT_EQ(45u, pGot->m_dwPoolTime);
  for (uint32_t i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    ExpectSameServer(pLoop->m_astSource[i].m_stPrivateServer,
                     pGot->m_astSource[i].m_stPrivateServer);
  }

  MirrowDecoderDynamicConnectPara stConnect{};
  // Seed 21 lies outside the 1 to 16 of the loop configuration, so data left from that part cannot
  // match here.
  stConnect.m_stPrivateServer = PrivateServer(21);
  ASSERT_EQ(0, KestoClient_DecoderDynamicConnect(hUser, 3, &stConnect));
  MirrowDecoderChannelInfo stInfo{};
  ASSERT_EQ(0, KestoClient_DecoderGetChannelInformation(hUser, 3, &stInfo));
  ExpectSameServer(stConnect.m_stPrivateServer, stInfo.m_stPrivateServer);
  // A null result pointer is answered with error 4, even though the same query has just succeeded.
  EXPECT_EQ(4, KestoClient_DecoderGetChannelInformation(hUser, 3, nullptr));
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
}

TEST_F(CMirrowEditionTest, TheTransmitQueryCarriesTheOtherDevicesLoginFromTheShorterRecord) {
  const int32_t hUser = Login(DeviceSim::eDeviceProtocol::eNewborn, 2);
  ASSERT_GE(hUser, 0);
  auto* pRecords = m_vecDevices.back()->FindService<DeviceSim::CRecordService>();
  ASSERT_NE(nullptr, pRecords);
  MirrowTransmitHistoryQueryPara stPara{};
  std::snprintf(stPara.m_szServerIP, sizeof stPara.m_szServerIP, "192.168.7.9");
  stPara.m_dwCommandPort = 6010;
  std::snprintf(stPara.m_szUserName, sizeof stPara.m_szUserName, "admin");
  std::snprintf(stPara.m_szPassword, sizeof stPara.m_szPassword, "wrong");
  stPara.m_dwDevProtocolType = 3;
  stPara.m_dwChannel = 2;
  stPara.m_dwDiskGroup = 1;
  stPara.m_dwStreamType = 3;
  int32_t hQuery = -1;
  // The reached device refuses the password: the device read every field at its place.
  EXPECT_EQ(20, KestoClient_TransmitHistoryStreamQueryConnect(&hQuery, hUser, &stPara));
  // Read after the call has returned, when the device has already taken in the request. The
  // password is not compared here; the refusal above stands for it.
  const DeviceSim::CRecordService::tagTransmitRequest stRequest = pRecords->LastTransmitRequest();
  EXPECT_EQ("192.168.7.9", stRequest.strServerIP);
  EXPECT_EQ(6010u, stRequest.dwCommandPort);
  EXPECT_EQ("admin", stRequest.strUserName);
  EXPECT_EQ(3u, stRequest.dwDevProtocolType);
  EXPECT_EQ(2u, stRequest.dwChannel);
  EXPECT_EQ(1u, stRequest.dwDiskGroup);
  EXPECT_EQ(3u, stRequest.dwStreamType);
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
}

// The keep-alive reports of an upload whose device stops answering them, with the time of the
// first.
class CUploadReports {
 public:
  // The user pointer brings the static callback back to its object. Other reports of the upload
  // are passed over, so they affect neither the count nor the time.
  static int32_t OnUpload(int32_t, FileUploadStatus stStatus, void* pUser) {
    // Status 6 of a keep-alive: the last command is the keep-alive's, 10.
    if (stStatus.m_dwStatus != 6 || stStatus.m_dwLastCommand != 10) return 0;
    auto* pSelf = static_cast<CUploadReports*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->m_lock);
    // The count and the time change under one lock, so whoever sees a count of at least 1 also
    // finds the time set.
    if (pSelf->m_dwCount++ == 0) pSelf->m_tpFirst = std::chrono::steady_clock::now();
    return 0;
  }
  uint32_t Count() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_dwCount;
  }
  // Before any report this is the clock's zero point, so it means something only once Count is
  // above 0.
  std::chrono::steady_clock::time_point First() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_tpFirst;
  }

 private:
  std::mutex m_lock;
  uint32_t m_dwCount = 0;
  std::chrono::steady_clock::time_point m_tpFirst{};
};

TEST_F(CMirrowEditionTest, AnUnansweredUploadReportsFromTheFortiethTickOn) {
  // Short ticks, so that forty pass in moments; timers are only ever late, so the first report
  // cannot come before forty periods.
  constexpr uint32_t kPeriodMs = 30;
  // Set before the upload is connected, and put back at the end of the test so that later uploads
  // do not run with the short period.
  NWTransfer::SetFileKeepAlivePeriodMs(kPeriodMs);
  const int32_t hUser = Login(DeviceSim::eDeviceProtocol::eNewborn, 2);
  ASSERT_GE(hUser, 0);
  DeviceSim::CTransferStore& cStore = DeviceSim::CTransferStore::Of(*m_vecDevices.back());
  // The current faults are read and one is changed, which leaves the others as they were. This
  // happens before the connect, so no keep-alive of this upload is answered.
  DeviceSim::CTransferStore::tagFaults stFaults = cStore.Faults();
  stFaults.bMuteKeepAlive = true;
  cStore.SetFaults(stFaults);
  // mkstemp writes the final name over the X's, so this has to be a writable array.
  char acLocal[] = "/tmp/mirrow-upload-XXXXXX";
  const int hFile = mkstemp(acLocal);
  ASSERT_GE(hFile, 0);
  ASSERT_EQ(8, write(hFile, "firmware", 8));
  close(hFile);
  FileUploadPara stPara{};
  stPara.m_dwFileUse = 2;
  std::snprintf(stPara.m_szRemoteFileName, sizeof stPara.m_szRemoteFileName, "quiet.img");
  std::snprintf(stPara.m_szLocalPath, sizeof stPara.m_szLocalPath, "%s", acLocal);
  CUploadReports cReports;
  // Taken before the connect, so it lies ahead of the first tick. Time spent connecting can only
  // lengthen the measured span, never make a timely report look early.
  const auto tpBeforeConnect = std::chrono::steady_clock::now();
  int32_t hStream = -1;
  ASSERT_EQ(0, KestoClient_FileUploadConnect(&hStream, hUser, &stPara));
  ASSERT_EQ(0, KestoClient_FileUploadCB(hStream, &CUploadReports::OnUpload, &cReports));
  // Three reports show that they go on after the first. Forty periods of 30 ms are 1200 ms, so the
  // 60 seconds serve only as a guard against hanging.
  EXPECT_TRUE(WaitFor([&] { return cReports.Count() >= 3; }, 60000)) << cReports.Count();
  EXPECT_GE(cReports.First() - tpBeforeConnect, std::chrono::milliseconds(40 * kPeriodMs));
  // Disconnected while cReports still exists, because the callback was given its address.
  EXPECT_EQ(0, KestoClient_FileUploadDisconnect(hStream));
  NWTransfer::SetFileKeepAlivePeriodMs(NWTransfer::kFileKeepAlivePeriodMs);
  unlink(acLocal);
  EXPECT_EQ(0, KestoClient_UserLogout(hUser));
}

// A listener whose accept queue is full: a further connection is never completed, so a connect
// to it waits until its own time-out.
class CFullListener {
 public:
  CFullListener() {
    m_hListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so the system picks a free one, and getsockname then writes it into
    // local. The filling connects below use that same address, so they must come after it.
    bind(m_hListen, reinterpret_cast<sockaddr*>(&local), sizeof local);
    listen(m_hListen, 0);
    socklen_t length = sizeof local;
    getsockname(m_hListen, reinterpret_cast<sockaddr*>(&local), &length);
    m_wPort = ntohs(local.sin_port);
    // Connections that fill the queue (never accepted).
    for (int& hClient : m_ahFill) {
      // Non-blocking, because a connect that finds the queue full would otherwise hold up the
      // constructor. Their results are ignored: some complete and the others stay pending.
      hClient = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      connect(hClient, reinterpret_cast<sockaddr*>(&local), sizeof local);
    }
  }
  ~CFullListener() {
    // The filling sockets stay open until here, since the queue has to remain full for as long as
    // the listener is used.
    for (int hClient : m_ahFill) close(hClient);
    close(m_hListen);
  }
  uint16_t Port() const { return m_wPort; }

 private:
  int m_hListen = -1;
  int m_ahFill[4] = {-1, -1, -1, -1};
  uint16_t m_wPort = 0;
};

TEST_F(CMirrowEditionTest, TheHttpFetchGivesUpItsConnectAfter5000Ms) {
  // The call's own time-out (the connect time-out attribute) is longer than the hang guard below.
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_CONNECT_TIMEOUT, 120000));
  CFullListener cListener;
  const std::string strAddress = "127.0.0.1:" + std::to_string(cListener.Port());
  DeviceHttpConfig stConfig{};
  const auto tpStart = std::chrono::steady_clock::now();
  EXPECT_EQ(29, KestoClient_GetDeviceConfigFromHttp(strAddress.c_str(), &stConfig));
  const auto elapsed = std::chrono::steady_clock::now() - tpStart;
  // The lower bound leaves 100 ms for timer rounding. The upper bound lies well below the 120000
  // ms set above, so a fetch that waited for the attribute's time-out would fail.
  EXPECT_GE(elapsed, std::chrono::milliseconds(4900));
  EXPECT_LT(elapsed, std::chrono::milliseconds(60000));
  KestoClient_SetAttribute(KESTO_ATTRIBUTE_CONNECT_TIMEOUT, 10000);
}

// Collects the lines the output sink receives.
class CSinkLines {
 public:
  CSinkLines() { SdkLogging::SetOutputSink(&Collect, this); }
  ~CSinkLines() { SdkLogging::SetOutputSink(nullptr, nullptr); }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecLines;
  }

 private:
  static void Collect(const char* pszLine, std::size_t length, void* pUser) {
    auto* pSelf = static_cast<CSinkLines*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->m_lock);
    // The text is copied by its length, so the line need not outlive the call.
    pSelf->m_vecLines.emplace_back(pszLine, length);
  }
  std::mutex m_lock;
  std::vector<std::string> m_vecLines;
};

TEST(MirrowLogTest, LinesCarryTheTimeAndReachTheSinkAlone) {
  {
    // The inner block ends this object and so removes the sink before the second half, which needs
    // there to be none.
    CSinkLines cSink;
    SdkLog("[Sarvik] %s %s %d %s.\n", "a.cpp", "f", 12, "Failed");
    const std::vector<std::string> vecLines = cSink.Lines();
    ASSERT_EQ(1u, vecLines.size());
    // The numbers of the time may lack leading zeros: "3-7 9:5:2.41 " is accepted before the text.
    // The whole line must match, including its line break.
    const std::regex timed(R"(^\d{1,2}-\d{1,2} \d{1,2}:\d{1,2}:\d{1,2}\.\d{1,3} )"
                           R"(\[Sarvik\] a\.cpp f 12 Failed\.\n$)");
    EXPECT_TRUE(std::regex_match(vecLines[0], timed)) << vecLines[0];
  }
  // With no sink nothing reaches standard output.
  std::fflush(stdout);
  char acPath[] = "/tmp/mirrow-stdout-XXXXXX";
  const int hFile = mkstemp(acPath);
  ASSERT_GE(hFile, 0);
  // Keeps the real standard output, so that it can be put back after the redirection.
  const int hSaved = dup(STDOUT_FILENO);
  ASSERT_GE(hSaved, 0);
  ASSERT_EQ(STDOUT_FILENO, dup2(hFile, STDOUT_FILENO));
  SdkLog("a line nobody sees %d\n", 1);
  // Flushed while the file is still in place. Text left in the buffer would otherwise go to the
  // restored output and escape the check.
  std::fflush(stdout);
  dup2(hSaved, STDOUT_FILENO);
  close(hSaved);
  // The offset of the end is the file's size, so 0 means that nothing was written.
  EXPECT_EQ(0, lseek(hFile, 0, SEEK_END));
  close(hFile);
  unlink(acPath);
}

}  // namespace
