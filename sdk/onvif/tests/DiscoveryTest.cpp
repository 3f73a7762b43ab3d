// WS-Discovery without a network: the Probe datagram as it is sent, its MessageIDs, the text
// reading of ProbeMatches answers, the report record, the virtual device's responder, and a
// directed probe on the loop-back interface.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "CContextPlugin.h"
#include "CDeviceProbe.h"
#include "CWsDiscoveryResponder.h"
#include "DiscoveryMessages.h"
#include "LogCapture.h"
#include "SoapContext.h"
#include "SocketTestKit.h"
#include "stdsoap2.h"

namespace {

using Application::DeviceRecord;

// A UDP socket on 127.0.0.1 that keeps what it receives.
class CDatagramCapture {
 public:
  // The port stays 0 from the zeroed address, so the kernel picks a free one and BoundPort reads
  // it back. Tests can therefore run side by side without agreeing on a port number. From the bind
  // on, datagrams queue in the socket even before Receive is called.
  CDatagramCapture() {
    m_hSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in stAddress{};
    stAddress.sin_family = AF_INET;
    stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_hSocket, reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress);
    m_wPort = BoundPort(m_hSocket);
  }
  ~CDatagramCapture() { close(m_hSocket); }
  uint16_t Port() const { return m_wPort; }
  // Each call takes one datagram. A time-out, a receive error and an empty datagram all give an
  // empty string, so a caller can only tell that nothing usable came.
  std::string Receive(int timeoutMs = 5000) {
    if (!WaitReadable(m_hSocket, timeoutMs)) return std::string();
    // An IPv4 UDP payload is at most 65507 bytes, so this buffer never cuts a datagram short.
    char acBuffer[65536];
    ssize_t length = recv(m_hSocket, acBuffer, sizeof acBuffer, 0);
    return length > 0 ? std::string(acBuffer, static_cast<std::size_t>(length)) : std::string();
  }

 private:
  int m_hSocket = -1;
  uint16_t m_wPort = 0;
};

// Sends one Probe to the capture the way a directed probe does.
std::string CaptureProbe(const std::string& strMessageId) {
  // The capture must be bound before the Probe is sent, since its port goes into the endpoint. The
  // datagram then waits in the socket's queue, which is why the context can be freed before
  // Receive reads it.
  CDatagramCapture capture;
  struct soap* pSoap = SoapStack::NewContext();
  SoapStack::CContextPlugin::Of(pSoap)->SetProbe(SoapStack::PROBE_MODE_DIRECTED,
                                                 htonl(INADDR_LOOPBACK), nullptr, nullptr);
  SoapStack::SetTimeouts(pSoap, 3, 3, 0);
  pSoap->ipv4_multicast_ttl = 255;
  const std::string strEndpoint = "soap.udp://127.0.0.1:" + std::to_string(capture.Port()) + "/";
  // A failed send is recorded but does not end the function, so the context is still freed.
  // Receive then waits out its 5 seconds and returns an empty string.
  EXPECT_EQ(SOAP_OK, Application::SendProbe(pSoap, strEndpoint.c_str(), strMessageId));
  SoapStack::FreeContext(pSoap);
  return capture.Receive();
}

TEST(OnvifProbeMessageTest, TheProbeIsWrittenInDiscovery2005WithAddressing2004) {
  // The comparison is byte for byte: the order of the namespace declarations, the empty Scopes
  // element and the closing CRLF all count. The caller supplies the MessageID, which keeps the
  // text the same on each run.
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
      "xmlns:SOAP-ENC=\"http://www.w3.org/2003/05/soap-encoding\" "
      "xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
      "xmlns:wsdd=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" "
      "xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
      "<SOAP-ENV:Header>"
      "<wsa:MessageID>urn:uuid:00000000-0000-4000-8000-000000000000</wsa:MessageID>"
      "<wsa:To SOAP-ENV:mustUnderstand=\"true\">urn:schemas-xmlsoap-org:ws:2005:04:discovery"
      "</wsa:To>"
      "<wsa:Action SOAP-ENV:mustUnderstand=\"true\">"
      "http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</wsa:Action>"
      "</SOAP-ENV:Header>"
      "<SOAP-ENV:Body><wsdd:Probe><wsdd:Types>dn:NetworkVideoTransmitter</wsdd:Types>"
      "<wsdd:Scopes/></wsdd:Probe></SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n",
      CaptureProbe("urn:uuid:00000000-0000-4000-8000-000000000000"));
}

TEST(OnvifProbeMessageTest, EveryProbeHasAMessageIdOfItsOwn) {
  // The fixed 4 and the set [89ab] are the version and variant digits of a random UUID. Only
  // lower-case hex digits pass.
  const std::regex uuid(
      "urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> ids;
  for (int i = 0; i < 200; ++i) {
    const std::string strId = Application::NewMessageId();
    EXPECT_TRUE(std::regex_match(strId, uuid)) << strId;
    ids.insert(strId);
  }
  // The set drops duplicates, so it reaches 200 only if no two of the 200 calls gave the same
  // text.
  EXPECT_EQ(200u, ids.size());
}

// ----- reading ProbeMatches answers

std::string Matches(const std::string& strEndpoint, const std::string& strXAddrs) {
  // The arguments are pasted in unescaped and the prefixes are never declared, so this is input
  // for a reader that searches the text, not for a namespace-aware XML parser. There is no SOAP
  // header; the case that needs one puts it in front.
  return "<SOAP-ENV:Envelope><SOAP-ENV:Body><d:ProbeMatches><d:ProbeMatch>"
         "<wsa:EndpointReference><wsa:Address>" +
         strEndpoint + "</wsa:Address></wsa:EndpointReference><d:XAddrs>" + strXAddrs +
         "</d:XAddrs></d:ProbeMatch></d:ProbeMatches></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

TEST(OnvifProbeMatchTest, EndpointServiceAddressAndPortFromTheText) {
  const std::string strUuid = "urn:uuid:11111111-2222-3333-4444-555555555555";
  // A result of 0 means the answer was taken, 1 that it was refused. The expected texts are
  // checked after a refusal too, because they show what a refused answer leaves in the record.
  struct Case {
    const char* pszName;
    std::string strDatagram;
    int nResult;
    const char* pszEndpoint;
    const char* pszService;
    const char* pszAddress;
    uint16_t wPort;
  } astCases[] = {
      {"no port", Matches(strUuid, "http://192.168.1.64/onvif/device_service"), 0, strUuid.c_str(),
       "http://192.168.1.64/onvif/device_service", "192.168.1.64", 80},
      {"port 8899", Matches(strUuid, "http://192.168.1.64:8899/onvif/device_service"), 0,
       strUuid.c_str(), "http://192.168.1.64:8899/onvif/device_service", "192.168.1.64", 8899},
      {"two URLs: the first",
       Matches(strUuid, "http://10.0.0.7:81/onvif/device_service http://[fe80::1]/onvif"), 0,
       strUuid.c_str(), "http://10.0.0.7:81/onvif/device_service", "10.0.0.7", 81},
      {"a host name", Matches(strUuid, "http://cam.local/onvif/device_service"), 0, strUuid.c_str(),
       "http://cam.local/onvif/device_service", "cam.local", 80},
      {"a colon in the path is no port", Matches(strUuid, "http://10.0.0.7/onvif/a:b"), 0,
       strUuid.c_str(), "http://10.0.0.7/onvif/a:b", "10.0.0.7", 80},
      {"six digits are no port", Matches(strUuid, "http://10.0.0.7:123456/onvif"), 0,
       strUuid.c_str(), "http://10.0.0.7:123456/onvif", "10.0.0.7", 80},
      {"a port above 65535 is none", Matches(strUuid, "http://10.0.0.7:99999/onvif"), 0,
       strUuid.c_str(), "http://10.0.0.7:99999/onvif", "10.0.0.7", 80},
      {"no http://: the sender's address stays", Matches(strUuid, "https://10.0.0.7/onvif"), 0,
       strUuid.c_str(), "https://10.0.0.7/onvif", "10.1.1.1", 80},
      {"urn:uuid: texts in the header are no endpoint",
       "<SOAP-ENV:Header><wsa:MessageID>urn:uuid:aaaa</wsa:MessageID><wsa:RelatesTo>"
       "urn:uuid:bbbb</wsa:RelatesTo></SOAP-ENV:Header>" +
           Matches(strUuid, "http://10.0.0.7/onvif"),
       0, strUuid.c_str(), "http://10.0.0.7/onvif", "10.0.0.7", 80},
      {"a plain uuid: endpoint", Matches("uuid:1234", "http://10.0.0.7/onvif"), 0, "uuid:1234",
       "http://10.0.0.7/onvif", "10.0.0.7", 80},
      {"no uuid at all", Matches("camera-7", "http://10.0.0.7/onvif"), 1, "", "", "10.1.1.1", 3702},
      {"an endpoint of 256 characters", Matches("urn:uuid:" + std::string(247, 'a'), "http://h/"),
       1, "", "", "10.1.1.1", 3702},
      {"an endpoint of 255 characters", Matches("urn:uuid:" + std::string(246, 'a'), "http://h/"),
       0, nullptr, "http://h/", "h", 80},
      {"XAddrs of 256 characters", Matches(strUuid, "http://h/" + std::string(247, 'x')), 1,
       strUuid.c_str(), "", "10.1.1.1", 3702},
      {"no XAddrs", "<d:ProbeMatch><wsa:Address>" + strUuid + "</wsa:Address></d:ProbeMatch>", 1,
       strUuid.c_str(), "", "10.1.1.1", 3702},
      {"no closing tag", "<wsa:Address>" + strUuid, 1, "", "", "10.1.1.1", 3702},
  };
  for (const Case& stCase : astCases) {
    DeviceRecord stDevice;
    std::strcpy(stDevice.m_acAddress, "10.1.1.1");
    stDevice.m_wPort = 3702;
    EXPECT_EQ(stCase.nResult, Application::ParseProbeMatch(stCase.strDatagram.data(),
                                                           stCase.strDatagram.size(), stDevice))
        << stCase.pszName;
    // A null endpoint skips only this check, for the 255-character case; its result, service
    // address, host and port are still compared.
    if (stCase.pszEndpoint != nullptr) {
      EXPECT_STREQ(stCase.pszEndpoint, stDevice.m_acEndpoint) << stCase.pszName;
    }
    EXPECT_STREQ(stCase.pszService, stDevice.m_acServiceAddress) << stCase.pszName;
    EXPECT_STREQ(stCase.pszAddress, stDevice.m_acAddress) << stCase.pszName;
    EXPECT_EQ(stCase.wPort, stDevice.m_wPort) << stCase.pszName;
  }
}

// The endpoint text alone identifies a device. Five answers carry two endpoints, so two records
// remain, although sender addresses, sender ports and service URLs differ between answers with the
// same endpoint.
TEST(OnvifProbeMatchTest, OneDevicePerEndpointWhateverItsFormAndHoweverOftenItAnswers) {
  Application::CDeviceProbe probe;
  struct Answer {
    const char* pszSender;
    uint16_t wPort;
    std::string strEndpoint;
    std::string strXAddrs;
  } astAnswers[] = {
      {"10.0.0.7", 3702, "uuid:7a7a", "http://10.0.0.7/onvif"},
      {"10.0.0.7", 3702, "uuid:7a7a", "http://10.0.0.7/onvif"},
      // The same camera again, from its second interface.
      {"10.0.0.9", 50123, "uuid:7a7a", "http://10.0.0.9:8080/onvif"},
      {"10.0.0.8", 3702, "urn:uuid:8b8b", "http://10.0.0.8/onvif"},
      {"10.0.0.8", 41000, "urn:uuid:8b8b", "http://10.0.0.8/onvif"},
  };
  for (const Answer& stAnswer : astAnswers) {
    const std::string strDatagram = Matches(stAnswer.strEndpoint, stAnswer.strXAddrs);
    // A repeated answer also returns 0, so the result does not tell a new device from a known one.
    EXPECT_EQ(0, probe.InsertDevice(stAnswer.pszSender, stAnswer.wPort, strDatagram.data(),
                                    strDatagram.size()));
  }
  const std::vector<DeviceRecord> devices = probe.Devices();
  ASSERT_EQ(2u, devices.size());
  EXPECT_STREQ("uuid:7a7a", devices[0].m_acEndpoint);
  EXPECT_STREQ("10.0.0.7", devices[0].m_acAddress);
  EXPECT_STREQ("urn:uuid:8b8b", devices[1].m_acEndpoint);
}

TEST(OnvifProbeMatchTest, ADirectedAnswerTakesOnlyAddressesShorterThan16Characters) {
  struct Case {
    // This is a std::string because one of the URLs contains a NUL, which a plain C string would
    // end at. That literal is written in two pieces since "\01" would be read as a single octal
    // escape.
    std::string strUrl;
    bool bTaken;
    const char* pszAddress;
    uint16_t wPort;
  } astCases[] = {
      {"http://192.168.100.200:8080/onvif", true, "192.168.100.200", 8080},
      {"http://192.168.100.200/onvif", true, "192.168.100.200", 80},
      {"http://a-long-camera-name.local:80/onvif", false, "", 80},
      {"http://a-long-camera-name.local/onvif", false, "", 80},
      {"https://10.0.0.1/onvif", false, "", 80},
      {"http:///onvif", false, "", 80},
      // A space or a NUL of a datagram names no host.
      {"http://10.0.0.1 /onvif", false, "", 80},
      {std::string("http://\0"
                   "1:80/onvif",
                   17),
       false, "", 80},
  };
  for (const Case& stCase : astCases) {
    DeviceRecord stDevice;
    EXPECT_EQ(stCase.bTaken, Application::AddressFromServiceUrl(stCase.strUrl, 16, stDevice))
        << stCase.strUrl;
    EXPECT_STREQ(stCase.pszAddress, stDevice.m_acAddress) << stCase.strUrl;
    // The port is set even when the address is refused: each of those cases expects 80 beside an
    // empty address.
    EXPECT_EQ(stCase.wPort, stDevice.m_wPort) << stCase.strUrl;
  }
}

// The whole record is compared as raw memory, so bytes outside the four filled fields must be
// zero, padding included. The endpoint is set in the source record so that any trace of it in the
// report would fail the test.
TEST(OnvifProbeMatchTest, AReportHoldsAddressPortAndTheTwoMarksAndNothingElse) {
  DeviceRecord stDevice;
  std::strcpy(stDevice.m_acEndpoint, "urn:uuid:x");
  std::strcpy(stDevice.m_acAddress, "192.168.100.200");
  stDevice.m_wPort = 8899;
  const DeviceProbeInfo stInfo = Application::MakeProbeInfo(stDevice);
  unsigned char abyExpected[sizeof(DeviceProbeInfo)] = {};
  // Sixteen bytes are the 15 characters of the address and its NUL.
  std::memcpy(abyExpected + 10, "192.168.100.200", 16);
  const uint16_t wPort = 8899;
  const uint32_t dwMark = 1001, dwKind = 0x5040;
  // The numbers are copied in host byte order. Offset 78 is m_awValue[2]; 84 and 92 are
  // m_adwValue[0] and m_adwValue[2], two 4-byte elements apart.
  std::memcpy(abyExpected + 78, &wPort, 2);
  std::memcpy(abyExpected + 84, &dwMark, 4);
  std::memcpy(abyExpected + 92, &dwKind, 4);
  EXPECT_EQ(0, std::memcmp(abyExpected, &stInfo, sizeof stInfo));
}

// ----- the virtual device's responder

TEST(OnvifResponderTest, AnswersProbesInAddressing2004AndIgnoresOthers) {
  DeviceSim::tagDiscoveryIdentity stIdentity;
  stIdentity.strXAddrs = "http://10.9.9.9:8000/onvif/device_service";
  DeviceSim::CWsDiscoveryResponder responder(stIdentity);
  // The Probe is the client's real output and the answer goes through the client's own reader
  // below, so both sides are tested against each other instead of against hand-written text.
  const std::string strProbe = CaptureProbe("urn:uuid:12345678-0000-4000-8000-000000000001");
  const std::string strAnswer = responder.Answer(strProbe.data(), strProbe.size());
  EXPECT_NE(std::string::npos,
            strAnswer.find("<wsa:RelatesTo>urn:uuid:12345678-0000-4000-8000-000000000001"
                           "</wsa:RelatesTo>"));
  DeviceRecord stDevice;
  ASSERT_EQ(0, Application::ParseProbeMatch(strAnswer.data(), strAnswer.size(), stDevice));
  EXPECT_EQ(stIdentity.strEndpoint, stDevice.m_acEndpoint);
  EXPECT_EQ(8000, stDevice.m_wPort);

  std::string strProbe2005 = strProbe;
  const std::string strOld = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
  // Only the first occurrence is replaced, which is the declaration of the wsa prefix. That moves
  // all wsa elements of the header to the other namespace while the rest of the Probe stays the
  // same.
  strProbe2005.replace(strProbe2005.find(strOld), strOld.size(),
                       "http://www.w3.org/2005/08/addressing");
  EXPECT_EQ("", responder.Answer(strProbe2005.data(), strProbe2005.size()));
  EXPECT_EQ("", responder.Answer("<no probe/>", 11));
  // Both refused inputs are counted here, the Probe in the other addressing version and the text
  // that is no Probe. Neither adds to the answered MessageIDs.
  EXPECT_EQ(2u, responder.IgnoredProbes());
  EXPECT_EQ(1u, responder.AnsweredMessageIds().size());
}

// ----- a directed probe on the loop-back interface

std::mutex g_reportLock;
// The callback is a plain function pointer with no context argument, so its reports have to go to
// a global. g_reportLock guards it, and a test that counts reports must clear it first.
std::vector<DeviceProbeInfo> g_vecReports;

int32_t KeepReport(const DeviceProbeInfo* pInfo) {
  std::lock_guard<std::mutex> guard(g_reportLock);
  g_vecReports.push_back(*pInfo);
  return 0;
}

TEST(OnvifDirectedProbeTest, ANewDeviceIsReportedOnceAndReplacedAfterwards) {
  {
    // The inner block releases the lock before any probe runs: KeepReport takes the same
    // non-recursive mutex and would block if the test still held it.
    std::lock_guard<std::mutex> guard(g_reportLock);
    g_vecReports.clear();
  }
  DeviceSim::tagDiscoveryIdentity stIdentity;
  stIdentity.strXAddrs = "http://127.0.0.1:8123/onvif/device_service";
  DeviceSim::CWsDiscoveryResponder responder(stIdentity);
  ASSERT_EQ(0, responder.StartUnicast(htonl(INADDR_LOOPBACK), 0));
  Application::CDeviceProbe probe;
  probe.SetTiming({1, 0});
  probe.SetCallBack(&KeepReport);
  // The first round adds the device and reports it. The second finds its endpoint already listed,
  // so it succeeds without another report.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(0, probe.ProbePoint("127.0.0.1", "127.0.0.1", responder.Port())) << i;
  }
  const std::vector<DeviceRecord> devices = probe.Devices();
  ASSERT_EQ(1u, devices.size());
  EXPECT_STREQ("127.0.0.1", devices[0].m_acAddress);
  // The port comes from the announced service URL, not from responder.Port(), where the Probe was
  // sent.
  EXPECT_EQ(8123, devices[0].m_wPort);
  EXPECT_EQ(stIdentity.strXAddrs, devices[0].m_acServiceAddress);
  EXPECT_EQ(stIdentity.strEndpoint, devices[0].m_acEndpoint);
  std::lock_guard<std::mutex> guard(g_reportLock);
  ASSERT_EQ(1u, g_vecReports.size());
  EXPECT_STREQ("127.0.0.1", g_vecReports[0].m_szIpAddress);
  EXPECT_EQ(8123, g_vecReports[0].m_awValue[2]);
  // Two answered Probes show that the second round did reach the responder, so the single report
  // is not due to a lost datagram.
  EXPECT_EQ(2u, responder.AnsweredMessageIds().size());
  EXPECT_NE(responder.AnsweredMessageIds()[0], responder.AnsweredMessageIds()[1]);
}

TEST(OnvifDirectedProbeTest, NoAnswerIsASoapErrorAfterTheReceiveTimeOut) {
  // The socket is bound but never replies. The Probe is therefore delivered without a
  // port-unreachable error, and the call has to wait for its time-out.
  CDatagramCapture silent;
  Application::CDeviceProbe probe;
  probe.SetTiming({1, 0});
  probe.SetCallBack(&KeepReport);
  // The capture must exist before the probe runs, because the error text is looked up in it
  // afterwards.
  CLogCapture log;
  EXPECT_EQ(1, probe.ProbePoint("127.0.0.1", "127.0.0.1", silent.Port()));
  EXPECT_NE(0u, log.Count("soap error"));
  EXPECT_TRUE(probe.Devices().empty());
  // A null first address gives the same result, 1, as a device that does not answer.
  EXPECT_EQ(1, probe.ProbePoint(nullptr, "127.0.0.1", silent.Port()));
}

}  // namespace
