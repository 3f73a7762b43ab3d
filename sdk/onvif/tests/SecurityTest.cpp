// The WS-Security header of a session's requests: its exact form, the digest (made again here
// with OpenSSL), one nonce and time for both passes of a request and new ones for the next, and
// the virtual device's check of every token with gSOAP's WS-Security plugin.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "CContextPlugin.h"
#include "CRequestSink.h"
#include "CUser.h"
#include "OnvifHeaderRecord.h"
#include "OnvifRequests.h"
#include "OnvifTestKit.h"
#include "SoapContext.h"

namespace {

using SoapStack::CContextPlugin;

constexpr std::time_t kCreated = 1487922232;  // 2017-02-24T07:43:52Z

bool CountingNonce(uint8_t (&abyNonce)[SoapStack::kNonceBytes], void*) {
  for (std::size_t i = 0; i < SoapStack::kNonceBytes; ++i) abyNonce[i] = static_cast<uint8_t>(i);
  return true;
}
std::time_t FixedClock(void*) { return kCreated; }
// A time read once by the caller: requests a second apart on a loaded machine still carry the same
// creation time, and so the same digest.
std::time_t PinnedClock(void* pTime) { return *static_cast<const std::time_t*>(pTime); }

std::string OpenSslDigest(const std::string& strNonce, const std::string& strCreated,
                          const std::string& strPassword) {
  const std::string strInput = strNonce + strCreated + strPassword;
  unsigned char abyDigest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(strInput.data(), strInput.size(), abyDigest, &length, EVP_sha1(), nullptr);
  unsigned char acText[64] = {};
  EVP_EncodeBlock(acText, abyDigest, static_cast<int>(length));
  return reinterpret_cast<char*>(acText);
}

// A session's security record on a context of its own.
struct SecuredContext {
  explicit SecuredContext(const char* pszPassword) {
    stRecord.m_nSecuritySwitch = 1;
    stRecord.m_pszUserName = "admin";
    stRecord.m_pszPasswordType = Application::kPasswordDigestType;
    stRecord.m_pszPassword = pszPassword;
    stRecord.m_pfnWriter = &CContextPlugin::WriteSecurityHeader;
    pSoap = SoapStack::NewContext();
    CContextPlugin::Of(pSoap)->SetSecurity(&stRecord);
    SoapStack::SetTimeouts(pSoap, 5, 5, 5);
  }
  ~SecuredContext() { SoapStack::FreeContext(pSoap); }

  OnvifHeaderRecord stRecord;
  struct soap* pSoap = nullptr;
};

TEST(OnvifSecurityHeaderTest, TheHeaderIsWrittenExactlyWithTheDigestOfNonceTimeAndPassword) {
  struct Case {
    const char* pszPassword;
    const char* pszDigest;  // pinned; made again below with OpenSSL
  } astCases[] = {{"secret", "lpEIUmNVmkXFUkX5BNX5j0KodRE="}, {"", "Kkj4KTB/XdGbm6o37DU9cCOKRNE="}};
  for (const Case& stCase : astCases) {
    CRequestSink sink;
    SecuredContext context(stCase.pszPassword);
    CContextPlugin::Of(context.pSoap)->SetTokenSources(&CountingNonce, &FixedClock, nullptr);
    Application::DeviceCapabilities stCapabilities;
    EXPECT_NE(0,
              Application::RequestCapabilities(context.pSoap, sink.Url().c_str(), stCapabilities));
    ASSERT_TRUE(sink.WaitForRequests(1));
    bool bLengthMatches = false;
    const std::string strBody = HttpBody(sink.Requests().front(), bLengthMatches);
    // The counting pass and the sending pass wrote the same bytes.
    EXPECT_TRUE(bLengthMatches);
    const std::string strNonce(
        reinterpret_cast<const char*>(
            "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"),
        16);
    EXPECT_EQ(stCase.pszDigest,
              OpenSslDigest(strNonce, "2017-02-24T07:43:52Z", stCase.pszPassword));
    EXPECT_EQ(std::string("<SOAP-ENV:Header><wsse:Security><wsse:UsernameToken>"
                          "<wsse:Username>admin</wsse:Username>"
                          "<wsse:Password Type=\"http://docs.oasis-open.org/wss/2004/01/"
                          "oasis-200401-wss-username-token-profile-1.0#PasswordDigest\">") +
                  stCase.pszDigest +
                  "</wsse:Password>"
                  "<wsse:Nonce>AAECAwQFBgcICQoLDA0ODw==</wsse:Nonce>"
                  "<wsu:Created>2017-02-24T07:43:52Z</wsu:Created>"
                  "</wsse:UsernameToken></wsse:Security></SOAP-ENV:Header>",
              ElementText(strBody, "SOAP-ENV:Header"));
    // The prefixes are bound to the WS-Security secext and utility namespaces.
    EXPECT_NE(std::string::npos, strBody.find("xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/"
                                              "oasis-200401-wss-wssecurity-secext-1.0.xsd\""));
    EXPECT_NE(std::string::npos, strBody.find("xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/"
                                              "oasis-200401-wss-wssecurity-utility-1.0.xsd\""));
  }
}

// What each call of the record's writer wrote: the nonce and the time.
struct WriterCall {
  std::string strNonce;
  std::string strCreated;
};
std::vector<WriterCall> g_vecWriterCalls;

int RecordingWriter(struct soap* pSoap, const OnvifHeaderRecord* pRecord) {
  int nResult = CContextPlugin::WriteSecurityHeader(pSoap, pRecord);
  const CContextPlugin* pPlugin = CContextPlugin::Of(pSoap);
  g_vecWriterCalls.push_back(
      {std::string(reinterpret_cast<const char*>(pPlugin->Nonce()), pPlugin->NonceLength()),
       pPlugin->Created()});
  return nResult;
}

TEST(OnvifSecurityHeaderTest, BothPassesOfARequestWriteOneNonceAndTheNextRequestANewOne) {
  CRequestSink sink;
  SecuredContext context("secret");
  context.stRecord.m_pfnWriter = &RecordingWriter;
  g_vecWriterCalls.clear();
  // Two requests on one context, as the live stream asks over TCP and then over UDP.
  for (int i = 0; i < 2; ++i) {
    std::optional<std::string> uri;
    Application::RequestStreamUri(context.pSoap, sink.Url().c_str(), "profile-0_0", "TCP", uri);
  }
  ASSERT_EQ(4u, g_vecWriterCalls.size());
  EXPECT_EQ(SoapStack::kNonceBytes, g_vecWriterCalls[0].strNonce.size());
  EXPECT_EQ(g_vecWriterCalls[0].strNonce, g_vecWriterCalls[1].strNonce);
  EXPECT_EQ(g_vecWriterCalls[0].strCreated, g_vecWriterCalls[1].strCreated);
  EXPECT_EQ(g_vecWriterCalls[2].strNonce, g_vecWriterCalls[3].strNonce);
  EXPECT_NE(g_vecWriterCalls[0].strNonce, g_vecWriterCalls[2].strNonce);
  ASSERT_TRUE(sink.WaitForRequests(2));
  for (const std::string& strRequest : sink.Requests()) {
    bool bLengthMatches = false;
    HttpBody(strRequest, bLengthMatches);
    EXPECT_TRUE(bLengthMatches);
    // The password goes only into the digest: no HTTP Basic authentication.
    EXPECT_EQ(std::string::npos, strRequest.find("Authorization:"));
    EXPECT_EQ(std::string::npos, strRequest.find("secret"));
  }
}

TEST(OnvifSecurityHeaderTest, AContextWithoutTheSwitchWritesNoSecurityHeader) {
  CRequestSink sink;
  struct soap* pSoap = SoapStack::NewContext();
  SoapStack::SetTimeouts(pSoap, 5, 5, 5);
  EXPECT_EQ(0, CContextPlugin::Of(pSoap)->SecuritySwitch());
  Application::DeviceCapabilities stCapabilities;
  Application::RequestCapabilities(pSoap, sink.Url().c_str(), stCapabilities);
  SoapStack::FreeContext(pSoap);
  ASSERT_TRUE(sink.WaitForRequests(1));
  EXPECT_EQ(std::string::npos, sink.Requests().front().find("wsse:Security"));
}

class OnvifSecurityDeviceTest : public OnvifTest::COnvifFixture {};

TEST_F(OnvifSecurityDeviceTest, TheDeviceAcceptsEveryTokenAndEachRequestHasItsOwnNonce) {
  const int32_t hUser = Login();
  ASSERT_GE(hUser, 0);
  Application::CUser& user = Session(hUser);
  for (int i = 0; i < 3; ++i) {
    char acToken[Application::kTokenCapacity];
    user.Logout();
    const UserLoginPara stPara = DeviceLogin();
    ASSERT_EQ(0, user.Create(&stPara));
    EXPECT_EQ(0, user.GetChannelProfile(0, 0, 0, acToken));
  }
  std::set<std::string> nonces;
  std::size_t tokens = 0;
  for (const DeviceSim::tagOnvifRequest& stRequest : m_pDevice->Requests()) {
    // Each login reads the device's clock first, without a token, as ONVIF serves it.
    if (stRequest.strOperation == "GetSystemDateAndTime") {
      EXPECT_TRUE(stRequest.strNonce.empty());
      continue;
    }
    ++tokens;
    EXPECT_TRUE(stRequest.bTokenValid) << stRequest.strOperation;
    EXPECT_EQ("admin", stRequest.strUser);
    EXPECT_EQ(Application::kPasswordDigestType, stRequest.strPasswordType);
    EXPECT_EQ(24u, stRequest.strNonce.size());
    nonces.insert(stRequest.strNonce);
  }
  EXPECT_EQ(tokens, nonces.size());
}

TEST_F(OnvifSecurityDeviceTest, AReplayedNonceIsRefused) {
  const int32_t hUser = Login();
  Application::CUser& user = Session(hUser);
  // One nonce and one creation time (now) for every request: the device takes the first and
  // refuses the second as a replay, as any device should.
  std::time_t tNow = std::time(nullptr);
  for (int i = 0; i < 2; ++i) {
    struct soap* pSoap = user.Clone();
    CContextPlugin::Of(pSoap)->SetTokenSources(&CountingNonce, &PinnedClock, &tNow);
    std::optional<std::string> uri;
    Application::RequestStreamUri(pSoap, user.MediaServiceAddress(), "profile-0_0", "TCP", uri);
    EXPECT_EQ(i == 0, uri.has_value()) << i;
    user.ReleaseSoap(pSoap);
  }
}

}  // namespace
