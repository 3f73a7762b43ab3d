// Feeds arbitrary bytes to the reader of a device's HTTP configuration page. The first byte picks
// what the rest is: the device's whole HTTP answer to the page request (served from a listener on
// 127.0.0.1 to the reader of the page's ports), the same answer read into a buffer whose room the
// second byte picks, the page text given to the INI reader, or the address text given to the page's
// address builder and the HTTP address parser. Whatever a reader accepts stays within its room: the
// page is at most the room less its terminator and nothing is written past it, a value read is
// terminated inside its buffer, and a parsed address has a host, a path that begins with "/" and no
// control character (nor, in the path, a space) or user part in what is sent.
//
// The listener is made once; it keeps nothing of one input for the next: each input's answer is
// handed over before the reader connects and sent on that connection only.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CConfigIni.h"
#include "CDeviceHttpConfigReader.h"
#include "CHttpContentReader.h"
#include "CHttpUrl.h"
#include "SdkLog.h"

namespace {

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

void DiscardLine(const char*, std::size_t, void*) {}

// Answers every connection with the answer set for the current input, then closes it.
class CPageServer {
 public:
  CPageServer() {
    m_hListen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in stAddress{};
    stAddress.sin_family = AF_INET;
    stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Check(m_hListen >= 0 && bind(m_hListen, reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress) == 0);
    Check(listen(m_hListen, 4) == 0);
    socklen_t nLength = sizeof stAddress;
    Check(getsockname(m_hListen, reinterpret_cast<sockaddr*>(&stAddress), &nLength) == 0);
    m_wPort = ntohs(stAddress.sin_port);
    std::thread([this] { Serve(); }).detach();
  }

  uint16_t Port() const { return m_wPort; }

  void SetAnswer(const uint8_t* pData, std::size_t size) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer.assign(pData, pData + size);
  }

 private:
  void Serve() {
    for (;;) {
      const int hClient = accept(m_hListen, nullptr, nullptr);
      if (hClient < 0) continue;
      // The request ends with an empty line; the answer follows it.
      std::string request;
      char acChunk[1024];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(hClient, acChunk, sizeof acChunk, 0);
        if (n <= 0) break;
        request.append(acChunk, static_cast<std::size_t>(n));
      }
      std::vector<uint8_t> answer;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        answer = m_answer;
      }
      std::size_t nSent = 0;
      while (nSent < answer.size()) {
        const ssize_t n = send(hClient, answer.data() + nSent, answer.size() - nSent, MSG_NOSIGNAL);
        if (n <= 0) break;
        nSent += static_cast<std::size_t>(n);
      }
      shutdown(hClient, SHUT_RDWR);
      close(hClient);
    }
  }

  int m_hListen = -1;
  uint16_t m_wPort = 0;
  std::mutex m_mutex;
  std::vector<uint8_t> m_answer;
};

CPageServer& Server() {
  static CPageServer* s_pServer = [] {
    SdkLogging::SetOutputSink(&DiscardLine, nullptr);
    return new CPageServer();
  }();
  return *s_pServer;
}

constexpr uint8_t kGuard = 0xA5;
constexpr uint32_t kTimeoutMs = 3000;

void ReadPorts(const uint8_t* pData, std::size_t size) {
  CPageServer& server = Server();
  server.SetAnswer(pData, size);
  const std::string strAddress = "127.0.0.1:" + std::to_string(server.Port()) + "/";
  DeviceHttpConfig stConfig;
  std::memset(&stConfig, 0x5A, sizeof stConfig);
  ApplicationLayer::CDeviceHttpConfigReader reader;
  reader.Read(strAddress.c_str(), stConfig, kTimeoutMs);
}

void ReadPage(uint8_t byRoom, const uint8_t* pData, std::size_t size) {
  CPageServer& server = Server();
  server.SetAnswer(pData, size);
  const std::string strUrl = "http://127.0.0.1:" + std::to_string(server.Port()) + "/Config.html";
  const uint32_t dwCapacity = 1 + byRoom % 64;
  std::vector<char> buffer(dwCapacity + 16, static_cast<char>(kGuard));
  uint32_t dwRead = 12345;
  ApplicationLayer::CHttpContentReader reader;
  const int nResult = reader.GetHttpContent(strUrl.c_str(), buffer.data(), dwCapacity, dwRead, kTimeoutMs);
  for (std::size_t i = dwCapacity; i < buffer.size(); ++i) Check(buffer[i] == static_cast<char>(kGuard));
  if (nResult == 0) {
    Check(dwRead < dwCapacity);
    Check(buffer[dwRead] == '\0');
  } else {
    Check(dwRead == 0 && buffer[0] == '\0');
  }
}

void ReadIni(uint8_t byRoom, const uint8_t* pData, std::size_t size) {
  const std::vector<char> text(pData, pData + size);
  System::CConfigIni ini;
  if (ini.Initialize(text.data(), static_cast<uint32_t>(text.size())) != 0) return;
  const std::size_t nCapacity = 1 + byRoom % 32;
  for (const char* pszKey : {"CommandPort", "MobilePort", ""}) {
    std::vector<char> value(nCapacity + 16, static_cast<char>(kGuard));
    if (ini.ReadString(pszKey, value.data(), nCapacity) == 0) {
      Check(std::memchr(value.data(), '\0', nCapacity) != nullptr);
      ApplicationLayer::CDeviceHttpConfigReader::PortValue(value.data());
    }
    for (std::size_t i = nCapacity; i < value.size(); ++i) Check(value[i] == static_cast<char>(kGuard));
  }
}

void ParseAddress(const uint8_t* pData, std::size_t size) {
  const std::string strText(reinterpret_cast<const char*>(pData), size);
  const char* pszText = strText.c_str();
  char acUrl[ApplicationLayer::CDeviceHttpConfigReader::kUrlCapacity];
  if (ApplicationLayer::CDeviceHttpConfigReader::BuildUrl(pszText, acUrl) == 0) {
    Check(std::strlen(acUrl) < sizeof acUrl);
  } else {
    Check(acUrl[0] == '\0');
  }
  ApplicationLayer::CDeviceHttpConfigReader::PortValue(pszText);
  ApplicationLayer::CHttpUrl::MaskUserPart(pszText);
  ApplicationLayer::CHttpUrl url;
  if (url.Parse(pszText) != 0) return;
  Check(!url.Host().empty() && url.Port() != 0);
  Check(!url.Path().empty() && url.Path()[0] == '/');
  Check(url.Host().find('@') == std::string::npos);
  // Nothing that could end the request line early; the path is sent without spaces.
  for (unsigned char c : url.Host()) Check(c >= 0x20 && c != 0x7F);
  for (unsigned char c : url.Path()) Check(c > 0x20 && c != 0x7F);
  const std::string strHostLine = url.HostLine();
  Check(strHostLine.rfind(url.Host(), 0) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  if (size < 2) return 0;
  const uint8_t bySelector = pData[0];
  const uint8_t byRoom = pData[1];
  pData += 2;
  size -= 2;
  switch (bySelector % 4) {
    case 0:
      ReadPorts(pData, size);
      break;
    case 1:
      ReadPage(byRoom, pData, size);
      break;
    case 2:
      ReadIni(byRoom, pData, size);
      break;
    case 3:
      ParseAddress(pData, size);
      break;
  }
  return 0;
}
