#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CRtspUrl.h"
#include "Tessarin.h"

namespace {

RTSPConnectPara Para(const char* pszUrl, int32_t port, const char* pszUser = "",
                     const char* pszPassword = "") {
  RTSPConnectPara para{};
  std::strncpy(para.url, pszUrl, sizeof para.url - 1);
  para.port = port;
  para.mode = 1;
  std::strncpy(para.user, pszUser, sizeof para.user - 1);
  std::strncpy(para.password, pszPassword, sizeof para.password - 1);
  return para;
}

struct UrlCase {
  const char* pszName;
  const char* pszUrl;
  int32_t port;
  const char* pszUser;
  const char* pszPassword;
  const char* pszFull;
  const char* pszLogged;
};

const UrlCase kUrlCases[] = {
    {"bare address takes the record's port", "192.168.1.20", 8554, "", "",
     "rtsp://192.168.1.20:8554", "rtsp://192.168.1.20:8554"},
    {"sub-stream path of the adapter", "10.0.0.5/channel0/sub1/", 554, "", "",
     "rtsp://10.0.0.5/channel0/sub1/", "rtsp://10.0.0.5/channel0/sub1/"},
    {"address port wins over the record's", "rtsp://10.0.0.5:8554/live", 554, "", "",
     "rtsp://10.0.0.5:8554/live", "rtsp://10.0.0.5:8554/live"},
    {"record port used when the address has none", "rtsp://cam.local/live", 10554, "", "",
     "rtsp://cam.local:10554/live", "rtsp://cam.local:10554/live"},
    {"record port outside the range means 554", "rtsp://cam.local/live", 70000, "", "",
     "rtsp://cam.local/live", "rtsp://cam.local/live"},
    {"scheme in capitals", "RTSP://Cam:554/x?y=1", 554, "", "", "rtsp://Cam/x?y=1",
     "rtsp://Cam/x?y=1"},
    {"credentials are encoded into the user part", "rtsp://10.0.0.5:8554/s1", 554, "admin",
     "p@ss:w/rd", "rtsp://admin:p%40ss%3Aw%2Frd@10.0.0.5:8554/s1", "rtsp://10.0.0.5:8554/s1"},
    {"user without password", "rtsp://h/x", 554, "viewer", "", "rtsp://viewer@h/x",
     "rtsp://h/x"},
    {"the address's own user part stays without record user", "rtsp://u:pw@h/x", 554, "", "",
     "rtsp://u:pw@h/x", "rtsp://h/x"},
    {"the record's user replaces the address's", "rtsp://old:secret@h/x", 554, "new", "pw",
     "rtsp://new:pw@h/x", "rtsp://h/x"},
    {"IPv6 literal", "rtsp://[::1]:8554/a", 554, "", "", "rtsp://[::1]:8554/a",
     "rtsp://[::1]:8554/a"},
};

TEST(TessarinUrl, BuildsTheAddressAndItsLoggedForm) {
  for (const UrlCase& c : kUrlCases) {
    SCOPED_TRACE(c.pszName);
    CRtspUrl url;
    ASSERT_TRUE(url.Build(Para(c.pszUrl, c.port, c.pszUser, c.pszPassword)));
    EXPECT_EQ(c.pszFull, url.FullUrl());
    EXPECT_EQ(c.pszLogged, url.LoggedUrl());
  }
}

TEST(TessarinUrl, RefusesWhatIsNoRtspAddress) {
  const char* const kInvalid[] = {
      "",
      "http://h/x",
      "rtsps://h/x",
      "rtsp://",
      "rtsp:///path",
      "rtsp://user@/x",
      "rtsp://h:0/x",
      "rtsp://h:65536/x",
      "rtsp://h:12a/x",
      "rtsp://h:/x",
      "rtsp://h/x y",
      "rtsp://h/x\r\nRequire: evil",
      "rtsp://h/x\x7f",
      "rtsp://[::1/x",
      "rtsp://[::1]x/y",
      "h:1:2",
  };
  for (const char* pszUrl : kInvalid) {
    SCOPED_TRACE(pszUrl);
    CRtspUrl url;
    EXPECT_FALSE(url.Build(Para(pszUrl, 554)));
  }
}

TEST(TessarinUrl, ReadsUnterminatedFieldsOnlyToTheirEnd) {
  RTSPConnectPara para{};
  std::string address = "rtsp://h/";
  address.append(sizeof para.url - address.size(), 'a');
  std::memcpy(para.url, address.data(), sizeof para.url);  // no terminator
  std::memset(para.user, 'u', sizeof para.user);
  std::memset(para.password, 'p', sizeof para.password);
  para.port = 554;
  CRtspUrl url;
  ASSERT_TRUE(url.Build(para));
  EXPECT_EQ(address, url.LoggedUrl());
  EXPECT_EQ("rtsp://" + std::string(32, 'u') + ":" + std::string(32, 'p') + "@" +
                address.substr(7),
            url.FullUrl());
}

}  // namespace
