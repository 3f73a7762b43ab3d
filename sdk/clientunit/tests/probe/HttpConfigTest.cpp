// The configuration page over HTTP against a real server on 127.0.0.1: Python's http.server over
// a temporary folder of pages, started by the test on a port of the system's choice. A refused
// port, a server that accepts and never answers, and an address with a user part complete the
// cases.

#include <gtest/gtest.h>

#include <chrono>

#include "KestoTestEnvironment.h"
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../api/LogCapture.h"
#include "../system/SocketTestKit.h"
#include "CDeviceHttpConfigReader.h"
#include "KestoClient.h"
#include "SystemPlatform.h"

namespace {

using ApplicationLayer::CDeviceHttpConfigReader;

constexpr const char* kPython = "/usr/bin/python3";

// Python's web server on 127.0.0.1 with a folder of pages; ended by its own PID.
class CPageServer {
 public:
  bool Start(std::string& reason) {
    if (access(kPython, X_OK) != 0) {
      reason = std::string(kPython) + " is not installed";
      return false;
    }
    char acFolder[] = "/tmp/kesto-http-XXXXXX";
    if (mkdtemp(acFolder) == nullptr) {
      reason = "no temporary folder";
      return false;
    }
    m_folder = acFolder;
    WritePages();
    int aPipe[2];
    if (pipe2(aPipe, O_CLOEXEC) != 0) return false;
    m_pid = fork();
    if (m_pid == 0) {
      dup2(aPipe[1], STDOUT_FILENO);
      int hNull = open("/dev/null", O_WRONLY);
      dup2(hNull, STDERR_FILENO);
      close(aPipe[0]);
      execl(kPython, kPython, "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory",
            m_folder.c_str(), "0", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(aPipe[1]);
    // "Serving HTTP on 127.0.0.1 port 40123 (http://127.0.0.1:40123/) ..."
    std::string line;
    char ch = 0;
    pollfd stWait{aPipe[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&stWait, 1, 10000) > 0 &&
           read(aPipe[0], &ch, 1) == 1) {
      line += ch;
    }
    // The pipe stays open while the server runs: a server whose standard output is gone dies of
    // the broken pipe at its next write.
    m_hOutput = aPipe[0];
    std::size_t at = line.find(" port ");
    if (m_pid <= 0 || at == std::string::npos) {
      reason = "the web server did not start: " + line;
      return false;
    }
    m_wPort = static_cast<uint16_t>(std::atoi(line.c_str() + at + 6));
    return m_wPort != 0;
  }
  ~CPageServer() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_hOutput >= 0) close(m_hOutput);
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
  }
  uint16_t Port() const { return m_wPort; }

 private:
  void Page(const std::string& path, const std::string& text) {
    std::filesystem::path file = std::filesystem::path(m_folder) / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  void WritePages() {
    Page("Config.html", "[Network]\nCommandPort=5000\nMobilePort=6000\n");
    Page("dev/Config.html",
         "[Device]\nName=x\n[Network]\r\nCommandPort=7001\r\nMobilePort=7002\r\n");
    Page("before/Config.html", "CommandPort=5000\nMobilePort=6000\n[Network]\nOther=1\n");
    Page("nomobile/Config.html", "[Network]\nCommandPort=5100\n");
    Page("notnumber/Config.html", "[Network]\nCommandPort=abc\nMobilePort=70000\n");
    Page("empty/Config.html", "");
    // The keys after the first 1023 bytes: only the start of a page is read.
    std::string big = "[Network]\nCommandPort=5200\n";
    while (big.size() < 1100) big += "Padding=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n";
    Page("big/Config.html", big + "MobilePort=6200\n");
  }

  std::string m_folder;
  pid_t m_pid = -1;
  int m_hOutput = -1;
  uint16_t m_wPort = 0;
};

class HttpConfigTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_pServer = new CPageServer;
    if (!s_pServer->Start(s_reason)) {
      delete s_pServer;
      s_pServer = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete s_pServer;
    s_pServer = nullptr;
  }
  void SetUp() override {
    KestoClient_Stop();
    ASSERT_EQ(0, KestoClient_Start());
  }
  void TearDown() override {
    KestoClient_SetAttribute(KESTO_ATTRIBUTE_CONNECT_TIMEOUT, 10000);
    KestoClient_Stop();
  }
  static std::string At(const std::string& path) {
    return "127.0.0.1:" + std::to_string(s_pServer->Port()) + path;
  }

  static CPageServer* s_pServer;
  static std::string s_reason;
};

CPageServer* HttpConfigTest::s_pServer = nullptr;
std::string HttpConfigTest::s_reason;

TEST_F(HttpConfigTest, PortsAreReadFromThePageAsTheReaderFindsThem) {
  KESTO_NEEDS(s_pServer != nullptr, s_reason);
  struct tagCase {
    std::string address;
    int32_t expected;
    uint16_t wCommandPort;
    uint16_t wMobilePort;
  };
  const std::string port = std::to_string(s_pServer->Port());
  const tagCase cases[] = {
      {At(""), 0, 5000, 6000},
      {"http://127.0.0.1:" + port + "/", 0, 5000, 6000},
      {At("/dev"), 0, 7001, 7002},
      {At("/dev/"), 0, 7001, 7002},
      // Keys above the "Network" line are not found.
      {At("/before"), 1, 0, 0},
      // The command port is kept when the mobile port is missing.
      {At("/nomobile"), 1, 5100, 0},
      {At("/big"), 1, 5200, 0},
      // Numbers as atoi reads them, kept in 16 bits.
      {At("/notnumber"), 0, 0, static_cast<uint16_t>(70000)},
      {At("/empty"), 4, 0, 0},
      // No page: a 404 answer is no configuration page.
      {At("/missing"), 29, 0x1111, 0x1111},
  };
  for (const tagCase& stCase : cases) {
    SCOPED_TRACE(stCase.address);
    DeviceHttpConfig stConfig;
    std::memset(&stConfig, 0x11, sizeof stConfig);
    EXPECT_EQ(stCase.expected,
              KestoClient_GetDeviceConfigFromHttp(stCase.address.c_str(), &stConfig));
    EXPECT_EQ(stCase.wCommandPort, stConfig.m_wCommandPort);
    EXPECT_EQ(stCase.wMobilePort, stConfig.m_wMobilePort);
    if (stCase.expected != 29) {
      for (uint8_t byReserved : stConfig.m_abyReserved) ASSERT_EQ(0, byReserved);
    }
  }
}

TEST_F(HttpConfigTest, AUserPartIsNeverLogged) {
  KESTO_NEEDS(s_pServer != nullptr, s_reason);
  CLogCapture log;
  DeviceHttpConfig stConfig{};
  std::string address = "http://viewer:hunter2@127.0.0.1:" + std::to_string(s_pServer->Port());
  EXPECT_EQ(0, KestoClient_GetDeviceConfigFromHttp(address.c_str(), &stConfig));
  EXPECT_EQ(5000, stConfig.m_wCommandPort);
  EXPECT_EQ(1u, log.Count("http://***@127.0.0.1:"));
  for (const std::string& line : log.Lines())
    EXPECT_EQ(std::string::npos, line.find("hunter2")) << line;
}

TEST_F(HttpConfigTest, NoServerAndASilentServerGiveNoPage) {
  // A bound port without a listener refuses the connection.
  int hRefusing = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(kLoopbackAddress);
  ASSERT_EQ(0, bind(hRefusing, reinterpret_cast<sockaddr*>(&local), sizeof local));
  // A listener that never accepts: the system completes the connection, nobody answers.
  System::CSocketFacade facade;
  int hSilent = -1;
  ASSERT_EQ(0, facade.Server(0, System::CSocketFacade::eServerTcp, kLoopbackAddress, hSilent));
  ASSERT_EQ(0, KestoClient_SetAttribute(KESTO_ATTRIBUTE_CONNECT_TIMEOUT, 400));
  DeviceHttpConfig stConfig{};
  std::string refused = "127.0.0.1:" + std::to_string(BoundPort(hRefusing));
  EXPECT_EQ(29, KestoClient_GetDeviceConfigFromHttp(refused.c_str(), &stConfig));
  std::string silent = "127.0.0.1:" + std::to_string(BoundPort(hSilent));
  CLogCapture log;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(29, KestoClient_GetDeviceConfigFromHttp(silent.c_str(), &stConfig));
  // The wait for the answer ran out, and the line names the attribute's 400 ms, not the
  // library's default of 10 s; the bound is only a hang guard.
  EXPECT_EQ(1u, log.Count("Sarvu GetHttpContent InternetOpenUrl Failed:110 timeout:400ms.\n"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  close(hRefusing);
  facade.Close(&hSilent);
}

TEST(DeviceHttpConfigReaderTest, TheUrlIsBuiltFromTheAddress) {
  struct tagCase {
    std::string address;
    int expected;
    const char* pszUrl;
  };
  const tagCase cases[] = {
      {"192.168.1.10", 0, "http://192.168.1.10/Config.html"},
      {"http://192.168.1.10/", 0, "http://192.168.1.10/Config.html"},
      {"192.168.1.10:8080", 0, "http://192.168.1.10:8080/Config.html"},
      {"camera.local/web/", 0, "http://camera.local/web/Config.html"},
      {"http:\\192.168.1.10", 0, "http:\\192.168.1.10/Config.html"},
      // "http://", the address and "/Config.html" in 1023 characters.
      {std::string(1004, 'a'), 0, nullptr},
      {std::string(1005, 'a'), 1, ""},
  };
  for (const tagCase& stCase : cases) {
    char acUrl[CDeviceHttpConfigReader::kUrlCapacity];
    EXPECT_EQ(stCase.expected, CDeviceHttpConfigReader::BuildUrl(stCase.address.c_str(), acUrl));
    if (stCase.pszUrl != nullptr) {
      EXPECT_STREQ(stCase.pszUrl, acUrl);
    }
  }
}

TEST(DeviceHttpConfigReaderTest, PortValuesAreReadAsAtoiReadsThem) {
  struct tagCase {
    const char* pszText;
    uint16_t wExpected;
  };
  const tagCase cases[] = {{"5000", 5000}, {" 42x", 42}, {"abc", 0},
                           {"-1", 65535},  {"65536", 0}, {"99999999999", 65535}};
  for (const tagCase& stCase : cases) {
    EXPECT_EQ(stCase.wExpected, CDeviceHttpConfigReader::PortValue(stCase.pszText))
        << stCase.pszText;
  }
}

}  // namespace
