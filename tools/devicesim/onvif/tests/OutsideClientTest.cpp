// The virtual ONVIF device against an ONVIF client that nobody here wrote: Debian's libonvif
// (the library behind onvif-tools). It builds its own SOAP envelopes with libxml2, its own
// WS-Security UsernameToken digest (raw 20-byte nonce, Created with milliseconds, shifted by the
// clock difference it reads from the device first, without authentication) and reads the
// answers through XPath, so it sees the device as a camera and not as our client does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <libxml/tree.h>
#include <sys/time.h>

#include "CVirtualOnvifDevice.h"
#include DEVICESIM_LIBONVIF_HEADER

// libonvif's own request builder and reader, exported by the library beside the functions its
// header declares (the header names these in a comment only). With them a request that libonvif
// has no function for (RemovePreset, GetServices, GetVideoSources) is made, signed and read as
// libonvif makes and reads its own.
extern "C" {
void addUsernameDigestHeader(xmlNodePtr root, xmlNsPtr ns_env, char* user, char* password,
                             time_t offset);
void addHttpHeader(xmlDocPtr doc, xmlNodePtr root, char* xaddrs, char* post_type, char cmd[],
                   int cmd_length);
xmlDocPtr sendCommandToCamera(char* cmd, char* xaddrs);
int checkForXmlErrorMsg(xmlDocPtr doc, char error_msg[1024]);
int getXmlValue(xmlDocPtr doc, xmlChar* xpath, char buf[], int buf_length);
int getNodeAttributen(xmlDocPtr doc, xmlChar* xpath, xmlChar* attribute, char buf[],
                      int buf_length, int profileIndex);
}

namespace {

// libonvif seeds its nonce with the second and names the millisecond in Created: two requests
// within one millisecond carry the same token, which the device refuses as a replay (as cameras
// on gSOAP's WS-Security plugin do). Each request therefore begins in a later millisecond than
// the one the last request ended in.
long long g_lastRequestEnd = 0;

long long NowMilliseconds() {
  timeval stNow{};
  gettimeofday(&stNow, nullptr);
  return static_cast<long long>(stNow.tv_sec) * 1000 + stNow.tv_usec / 1000;
}

template <typename TFunction, typename... TArguments>
int Paced(TFunction function, TArguments... arguments) {
  while (NowMilliseconds() <= g_lastRequestEnd) std::this_thread::yield();
  const int nResult = function(arguments...);
  g_lastRequestEnd = NowMilliseconds();
  return nResult;
}

struct tagFreeDocument {
  void operator()(xmlDoc* pDocument) const { xmlFreeDoc(pDocument); }
};
using DocumentPointer = std::unique_ptr<xmlDoc, tagFreeDocument>;

// One operation of a service (the request line libonvif keeps for it), in that service's
// namespace, with text children; the reply, or none when no XML came back.
DocumentPointer Exchange(OnvifData* pClient, char* pszService, const char* pszNamespace,
                         const char* pszOperation,
                         const std::vector<std::pair<std::string, std::string>>& vecChildren) {
  xmlDocPtr pDocument = xmlNewDoc(BAD_CAST "1.0");
  xmlNodePtr pRoot = xmlNewDocNode(pDocument, nullptr, BAD_CAST "Envelope", nullptr);
  xmlDocSetRootElement(pDocument, pRoot);
  xmlNsPtr pEnvelope =
      xmlNewNs(pRoot, BAD_CAST "http://www.w3.org/2003/05/soap-envelope", BAD_CAST "SOAP-ENV");
  xmlNsPtr pService = xmlNewNs(pRoot, BAD_CAST pszNamespace, BAD_CAST "op");
  xmlSetNs(pRoot, pEnvelope);
  while (NowMilliseconds() <= g_lastRequestEnd) std::this_thread::yield();
  addUsernameDigestHeader(pRoot, pEnvelope, pClient->username, pClient->password,
                          pClient->time_offset);
  xmlNodePtr pBody = xmlNewTextChild(pRoot, pEnvelope, BAD_CAST "Body", nullptr);
  xmlNodePtr pOperation = xmlNewTextChild(pBody, pService, BAD_CAST pszOperation, nullptr);
  for (const auto& [strName, strText] : vecChildren) {
    xmlNewTextChild(pOperation, pService, BAD_CAST strName.c_str(), BAD_CAST strText.c_str());
  }
  char szRequest[4096] = {0};
  // addHttpHeader frees the document.
  addHttpHeader(pDocument, pRoot, pClient->xaddrs, pszService, szRequest, sizeof szRequest);
  DocumentPointer pReply(sendCommandToCamera(szRequest, pClient->xaddrs));
  g_lastRequestEnd = NowMilliseconds();
  return pReply;
}

// tptz:RemovePreset of the client's profile; 0 or -1.
int RemovePreset(OnvifData* pClient, const char* pszPresetToken) {
  DocumentPointer pReply =
      Exchange(pClient, pClient->ptz_service, "http://www.onvif.org/ver20/ptz/wsdl",
               "RemovePreset",
               {{"ProfileToken", pClient->profileToken}, {"PresetToken", pszPresetToken}});
  if (pReply == nullptr) return -1;
  return checkForXmlErrorMsg(pReply.get(), pClient->last_error);
}

// The text of the first node of a path in a reply, or "-" when there is none.
std::string ValueAt(xmlDoc* pReply, const char* pszPath) {
  char szValue[1024] = {0};
  std::string strPath = pszPath;
  if (getXmlValue(pReply, BAD_CAST strPath.data(), szValue, sizeof szValue) != 0) return "-";
  return szValue;
}

struct tagFreeOnvifData {
  void operator()(OnvifData* p) const { std::free(p); }
};
using OnvifDataPointer = std::unique_ptr<OnvifData, tagFreeOnvifData>;

void CopyText(char* pszTarget, std::size_t capacity, const std::string& strText) {
  std::strncpy(pszTarget, strText.c_str(), capacity - 1);
  pszTarget[capacity - 1] = '\0';
}

// Seconds since the epoch of a UTC calendar time.
time_t UtcSeconds(const DeviceSim::tagOnvifDateTime& stTime) {
  std::tm stCalendar{};
  stCalendar.tm_year = stTime.nYear - 1900;
  stCalendar.tm_mon = stTime.nMonth - 1;
  stCalendar.tm_mday = stTime.nDay;
  stCalendar.tm_hour = stTime.nHour;
  stCalendar.tm_min = stTime.nMinute;
  stCalendar.tm_sec = stTime.nSecond;
  return timegm(&stCalendar);
}

class COutsideClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // libonvif works out the clock difference with mktime, which takes both calendars as local
    // time; under a zone with summer time the device's date and today's could differ by an hour.
    setenv("TZ", "UTC", 1);
    tzset();
    ASSERT_EQ(0, m_device.Start());
    m_pClient = NewClient("admin", "onvif-pass");
  }

  // A client of the device as onvif-tools makes one for an address it was given.
  OnvifDataPointer NewClient(const std::string& strUser, const std::string& strPassword) {
    OnvifDataPointer pClient(static_cast<OnvifData*>(std::calloc(1, sizeof(OnvifData))));
    clearData(pClient.get());
    CopyText(pClient->xaddrs, sizeof pClient->xaddrs, m_device.DeviceServiceUrl());
    CopyText(pClient->username, sizeof pClient->username, strUser);
    CopyText(pClient->password, sizeof pClient->password, strPassword);
    return pClient;
  }

  // What onvif-tools does first: the clock difference, then the service addresses.
  void Connect(OnvifData* pClient) {
    ASSERT_EQ(0, Paced(getTimeOffset, pClient)) << pClient->last_error;
    ASSERT_EQ(0, Paced(getCapabilities, pClient)) << pClient->last_error;
  }

  DeviceSim::CVirtualOnvifDevice m_device;
  OnvifDataPointer m_pClient;
};

// The clock is read without a UsernameToken (a client must learn the device's time before it can
// make one), and the tokens made with the device's time are taken.
TEST_F(COutsideClientTest, ReadsTheClockWithoutLoginAndLogsInOnTheDeviceTime) {
  ASSERT_EQ(0, Paced(getTimeOffset, m_pClient.get())) << m_pClient->last_error;
  const DeviceSim::tagOnvifClock stClock = m_device.Settings().stClock;
  ASSERT_TRUE(stClock.utc.has_value());
  const time_t expected = UtcSeconds(*stClock.utc) - std::time(nullptr);
  EXPECT_NEAR(static_cast<double>(expected), static_cast<double>(m_pClient->time_offset), 120.0);
  EXPECT_EQ(0, Paced(getCapabilities, m_pClient.get())) << m_pClient->last_error;
  EXPECT_EQ(0, Paced(getDeviceInformation, m_pClient.get())) << m_pClient->last_error;
}

// onvif-tools sets the device's clock to the host's; the device then times tokens by it, and a
// client that reads the clock again goes on.
TEST_F(COutsideClientTest, SetsTheClockAndLogsInOnTheNewTime) {
  Connect(m_pClient.get());
  const std::time_t tBefore = std::time(nullptr);
  ASSERT_EQ(0, Paced(setSystemDateAndTime, m_pClient.get())) << m_pClient->last_error;
  const std::time_t tAfter = std::time(nullptr);
  const DeviceSim::tagOnvifClock stClock = m_device.Settings().stClock;
  ASSERT_TRUE(stClock.utc.has_value());
  // The host's time while the call ran.
  EXPECT_GE(static_cast<std::time_t>(UtcSeconds(*stClock.utc)), tBefore);
  EXPECT_LE(static_cast<std::time_t>(UtcSeconds(*stClock.utc)), tAfter);
  ASSERT_EQ(0, Paced(getTimeOffset, m_pClient.get())) << m_pClient->last_error;
  EXPECT_EQ(0, Paced(getDeviceInformation, m_pClient.get())) << m_pClient->last_error;
}

// A camera whose clock is hours off the host's and times tokens by it alone: a client that reads
// the camera's clock first logs in with the right password; the same client stamping its tokens
// by the host's clock is refused as not authorized.
TEST_F(COutsideClientTest, ACameraClockHoursOffTakesOnlyTokensOnItsOwnTime) {
  const std::time_t tCamera = std::time(nullptr) - 5 * 3600 - 17 * 60;
  std::tm stCamera{};
  gmtime_r(&tCamera, &stCamera);
  m_device.ChangeSettings([&](DeviceSim::tagOnvifDeviceSettings& stSettings) {
    stSettings.stClock.utc =
        DeviceSim::tagOnvifDateTime{stCamera.tm_year + 1900, stCamera.tm_mon + 1, stCamera.tm_mday,
                                    stCamera.tm_hour,        stCamera.tm_min,     stCamera.tm_sec};
    stSettings.stClock.local.reset();
    stSettings.stClock.bTokensByThisClockOnly = true;
  });
  ASSERT_EQ(0, Paced(getTimeOffset, m_pClient.get())) << m_pClient->last_error;
  EXPECT_NEAR(-(5 * 3600 + 17 * 60), static_cast<double>(m_pClient->time_offset), 120.0);
  EXPECT_EQ(0, Paced(getCapabilities, m_pClient.get())) << m_pClient->last_error;
  EXPECT_EQ(0, Paced(getDeviceInformation, m_pClient.get())) << m_pClient->last_error;

  OnvifDataPointer pHostClock = NewClient("admin", "onvif-pass");
  ASSERT_EQ(0, Paced(getTimeOffset, pHostClock.get())) << pHostClock->last_error;
  pHostClock->time_offset = 0;
  EXPECT_NE(0, Paced(getDeviceInformation, pHostClock.get()));
  EXPECT_NE(nullptr, std::strstr(pHostClock->last_error, "NotAuthorized"))
      << pHostClock->last_error;
  EXPECT_STREQ("", pHostClock->serial_number);
}

TEST_F(COutsideClientTest, WrongPasswordIsRefusedAsNotAuthorized) {
  Connect(m_pClient.get());
  struct tagCase {
    const char* pszUser;
    const char* pszPassword;
  };
  const tagCase cases[] = {{"admin", "not-the-password"}, {"nobody", "onvif-pass"}, {"admin", ""}};
  for (const tagCase& stCase : cases) {
    SCOPED_TRACE(std::string(stCase.pszUser) + " / " + stCase.pszPassword);
    OnvifDataPointer pIntruder = NewClient(stCase.pszUser, stCase.pszPassword);
    ASSERT_EQ(0, Paced(getTimeOffset, pIntruder.get())) << pIntruder->last_error;
    EXPECT_NE(0, Paced(getDeviceInformation, pIntruder.get()));
    // ONVIF names the refusal of a bad token env:Sender / ter:NotAuthorized.
    EXPECT_NE(nullptr, std::strstr(pIntruder->last_error, "NotAuthorized"))
        << pIntruder->last_error;
    EXPECT_STREQ("", pIntruder->serial_number);
  }
  // The right password still works after the refusals.
  EXPECT_EQ(0, Paced(getDeviceInformation, m_pClient.get())) << m_pClient->last_error;
}

TEST_F(COutsideClientTest, ReadsCapabilitiesAndDeviceInformation) {
  Connect(m_pClient.get());
  // libonvif keeps each service as the request line it posts to: "POST <path> HTTP/1.1".
  const struct {
    const char* pszPath;
    const char* pszKept;
  } services[] = {{"media_service", m_pClient->media_service},
                  {"imaging_service", m_pClient->imaging_service},
                  {"ptz_service", m_pClient->ptz_service},
                  {"event_service", m_pClient->event_service}};
  for (const auto& stService : services) {
    SCOPED_TRACE(stService.pszPath);
    const std::string strUrl = m_device.ServiceUrl(stService.pszPath);
    const std::string strPath = strUrl.substr(strUrl.find('/', std::strlen("http://")));
    EXPECT_EQ("POST " + strPath + " HTTP/1.1\r\n", stService.pszKept);
  }
  ASSERT_EQ(0, Paced(getDeviceInformation, m_pClient.get())) << m_pClient->last_error;
  EXPECT_STREQ(m_device.Settings().stInformation.strSerialNumber.c_str(), m_pClient->serial_number);
}

TEST_F(COutsideClientTest, ReadsProfilesEncodersAndStreamUri) {
  Connect(m_pClient.get());
  const struct {
    int nIndex;
    const char* pszToken;
    int nWidth;
    int nHeight;
    const char* pszEncoder;
  } profiles[] = {{0, "profile-0_0", 1920, 1080, "vec-0"},
                  {1, "profile-0_1", 640, 480, "vec-1"},
                  {2, "profile-0_2", 352, 288, "vec-2"}};
  for (const auto& stProfile : profiles) {
    SCOPED_TRACE(stProfile.pszToken);
    ASSERT_EQ(0, Paced(getProfileToken, m_pClient.get(), stProfile.nIndex)) << m_pClient->last_error;
    EXPECT_STREQ(stProfile.pszToken, m_pClient->profileToken);
    ASSERT_EQ(0, Paced(getProfile, m_pClient.get())) << m_pClient->last_error;
    EXPECT_EQ(stProfile.nWidth, m_pClient->width);
    EXPECT_EQ(stProfile.nHeight, m_pClient->height);
    EXPECT_STREQ(stProfile.pszEncoder, m_pClient->videoEncoderConfigurationToken);
    EXPECT_STREQ("video-source-0", m_pClient->videoSourceConfigurationToken);
  }
  ASSERT_EQ(0, Paced(getProfileToken, m_pClient.get(), 0)) << m_pClient->last_error;
  ASSERT_EQ(0, Paced(getProfile, m_pClient.get())) << m_pClient->last_error;
  ASSERT_EQ(0, Paced(getVideoEncoderConfiguration, m_pClient.get())) << m_pClient->last_error;
  EXPECT_EQ(50, m_pClient->gov_length);
  ASSERT_EQ(0, Paced(getVideoEncoderConfigurationOptions, m_pClient.get())) << m_pClient->last_error;
  EXPECT_STREQ("1920 x 1080", m_pClient->resolutions_buf[0]);
  ASSERT_EQ(0, Paced(getStreamUri, m_pClient.get())) << m_pClient->last_error;
  // The stream is on the address the device was reached at.
  EXPECT_EQ(0, std::strncmp("rtsp://127.0.0.1:", m_pClient->stream_uri, 17))
      << m_pClient->stream_uri;
  EXPECT_EQ(m_device.Settings().strStreamUri, m_pClient->stream_uri);
  // libonvif asks for the transport "RTSP" (RTSP over TCP is what every camera serves).
  EXPECT_EQ("RTSP", m_device.Requests().back().strStreamProtocol);
}

// libonvif writes an encoder back whole from what it read of the profile and the configuration:
// what it does not change must come back as it was.
TEST_F(COutsideClientTest, WritesEncoderAndImagingSettings) {
  Connect(m_pClient.get());
  ASSERT_EQ(0, Paced(getProfileToken, m_pClient.get(), 0)) << m_pClient->last_error;
  ASSERT_EQ(0, Paced(getProfile, m_pClient.get())) << m_pClient->last_error;
  EXPECT_EQ(25, m_pClient->frame_rate);
  EXPECT_EQ(4096, m_pClient->bitrate);
  ASSERT_EQ(0, Paced(getVideoEncoderConfiguration, m_pClient.get())) << m_pClient->last_error;
  m_pClient->frame_rate = 20;
  m_pClient->gov_length = 40;
  ASSERT_EQ(0, Paced(setVideoEncoderConfiguration, m_pClient.get())) << m_pClient->last_error;
  const DeviceSim::tagOnvifEncoder stEncoder = m_device.Settings().mapEncoders.at("vec-0");
  EXPECT_EQ(20, stEncoder.nFrameRateLimit);
  EXPECT_EQ(std::optional<int>(40), stEncoder.h264GovLength);
  EXPECT_EQ(4096, stEncoder.nBitrateLimit);
  // The encoding interval goes back as read, within the options' 1 to 1.
  EXPECT_EQ(1, stEncoder.nEncodingInterval);
  EXPECT_EQ((std::optional<std::pair<int, int>>(std::pair<int, int>{1920, 1080})),
            stEncoder.resolution);

  ASSERT_EQ(0, Paced(getImagingSettings, m_pClient.get())) << m_pClient->last_error;
  m_pClient->brightness = 70;
  ASSERT_EQ(0, Paced(setImagingSettings, m_pClient.get())) << m_pClient->last_error;
  const DeviceSim::tagOnvifImaging stImaging = m_device.Settings().mapImaging.at("video-source-0");
  EXPECT_EQ(std::optional<float>(70.0f), stImaging.brightness);
  EXPECT_EQ(std::optional<float>(100.0f), stImaging.contrast);
}

TEST_F(COutsideClientTest, ReadsImagingSettings) {
  Connect(m_pClient.get());
  ASSERT_EQ(0, Paced(getProfileToken, m_pClient.get(), 0)) << m_pClient->last_error;
  ASSERT_EQ(0, Paced(getProfile, m_pClient.get())) << m_pClient->last_error;
  ASSERT_EQ(0, Paced(getOptions, m_pClient.get())) << m_pClient->last_error;
  EXPECT_EQ(200, m_pClient->contrast_max);
  ASSERT_EQ(0, Paced(getImagingSettings, m_pClient.get())) << m_pClient->last_error;
  EXPECT_EQ(50, m_pClient->brightness);
  EXPECT_EQ(100, m_pClient->contrast);
}

TEST_F(COutsideClientTest, MovesAndSetsGoesToAndRemovesPresets) {
  Connect(m_pClient.get());
  ASSERT_EQ(0, Paced(getProfileToken, m_pClient.get(), 0)) << m_pClient->last_error;
  ASSERT_EQ(0, Paced(continuousMove, 0.5f, 0.0f, 0.0f, m_pClient.get())) << m_pClient->last_error;
  EXPECT_TRUE(m_device.Settings().stPtz.bMoving);
  ASSERT_EQ(0, Paced(moveStop, PAN_TILT_STOP, m_pClient.get())) << m_pClient->last_error;
  EXPECT_FALSE(m_device.Settings().stPtz.bMoving);
  // onvif-tools names presets by their number, as our client does.
  char szPreset[] = "3";
  ASSERT_EQ(0, Paced(setPreset, szPreset, m_pClient.get())) << m_pClient->last_error;
  EXPECT_EQ(1u, m_device.Settings().stPtz.mapPresets.count("3"));
  ASSERT_EQ(0, Paced(gotoPreset, szPreset, m_pClient.get())) << m_pClient->last_error;
  EXPECT_EQ(std::optional<std::string>("3"), m_device.Settings().stPtz.currentPreset);
  char szUnknown[] = "9";
  EXPECT_NE(0, Paced(gotoPreset, szUnknown, m_pClient.get()));
  ASSERT_EQ(0, RemovePreset(m_pClient.get(), "3")) << m_pClient->last_error;
  EXPECT_EQ(0u, m_device.Settings().stPtz.mapPresets.count("3"));
  EXPECT_NE(0, Paced(gotoPreset, szPreset, m_pClient.get()));
  EXPECT_NE(0, RemovePreset(m_pClient.get(), "3"));
}

TEST_F(COutsideClientTest, ReadsNetworkSettings) {
  Connect(m_pClient.get());
  ASSERT_EQ(0, Paced(getNetworkDefaultGateway, m_pClient.get())) << m_pClient->last_error;
  EXPECT_STREQ("192.168.1.1", m_pClient->default_gateway_buf);
  ASSERT_EQ(0, Paced(getDNS, m_pClient.get())) << m_pClient->last_error;
  EXPECT_STREQ("192.168.1.2", m_pClient->dns_buf);
  ASSERT_EQ(0, Paced(getNTP, m_pClient.get())) << m_pClient->last_error;
  EXPECT_STREQ("192.168.1.3", m_pClient->ntp_addr);
}

// (libonvif's SetNetworkDefaultGateway puts IPv4Address in the schema namespace tt instead of the
// device service's tds, so a device that reads it by the schema sees no address: not used here.)
TEST_F(COutsideClientTest, WritesDns) {
  Connect(m_pClient.get());
  m_pClient->dhcp_enabled = false;
  CopyText(m_pClient->dns_buf, sizeof m_pClient->dns_buf, "192.168.1.9");
  ASSERT_EQ(0, Paced(setDNS, m_pClient.get())) << m_pClient->last_error;
  const DeviceSim::tagOnvifNetwork stNetwork = m_device.Settings().stNetwork;
  EXPECT_FALSE(stNetwork.bDnsFromDhcp);
  EXPECT_EQ(std::vector<std::string>{"192.168.1.9"}, stNetwork.vecDnsManual);
}

// GetServices, which clients of ONVIF 2.0 and later ask before GetCapabilities, names every
// service at the address GetCapabilities names.
TEST_F(COutsideClientTest, ListsItsServices) {
  Connect(m_pClient.get());
  DocumentPointer pReply = Exchange(m_pClient.get(), m_pClient->device_service,
                                    "http://www.onvif.org/ver10/device/wsdl", "GetServices",
                                    {{"IncludeCapability", "false"}});
  ASSERT_NE(nullptr, pReply);
  ASSERT_EQ(0, checkForXmlErrorMsg(pReply.get(), m_pClient->last_error)) << m_pClient->last_error;
  const struct {
    const char* pszNamespace;
    const char* pszPath;
  } services[] = {{"http://www.onvif.org/ver10/device/wsdl", "device_service"},
                  {"http://www.onvif.org/ver10/media/wsdl", "media_service"},
                  {"http://www.onvif.org/ver10/events/wsdl", "event_service"},
                  {"http://www.onvif.org/ver20/imaging/wsdl", "imaging_service"},
                  {"http://www.onvif.org/ver20/ptz/wsdl", "ptz_service"}};
  for (const auto& stService : services) {
    SCOPED_TRACE(stService.pszNamespace);
    const std::string strPath = std::string("//s:Body//tds:GetServicesResponse/tds:Service[") +
                                "tds:Namespace='" + stService.pszNamespace + "']/tds:XAddr";
    EXPECT_EQ(m_device.ServiceUrl(stService.pszPath), ValueAt(pReply.get(), strPath.c_str()));
  }
}

// GetVideoSources names the source that the profiles' video source configurations take.
TEST_F(COutsideClientTest, ListsItsVideoSources) {
  Connect(m_pClient.get());
  DocumentPointer pReply = Exchange(m_pClient.get(), m_pClient->media_service,
                                    "http://www.onvif.org/ver10/media/wsdl", "GetVideoSources", {});
  ASSERT_NE(nullptr, pReply);
  ASSERT_EQ(0, checkForXmlErrorMsg(pReply.get(), m_pClient->last_error)) << m_pClient->last_error;
  char szToken[128] = {0};
  char szPath[] = "//s:Body//trt:GetVideoSourcesResponse/trt:VideoSources";
  char szAttribute[] = "token";
  ASSERT_EQ(0, getNodeAttributen(pReply.get(), BAD_CAST szPath, BAD_CAST szAttribute, szToken,
                                 sizeof szToken, 0));
  EXPECT_STREQ("video-source-0", szToken);
  EXPECT_EQ("1920", ValueAt(pReply.get(), "//trt:VideoSources/tt:Resolution/tt:Width"));
  EXPECT_EQ("1080", ValueAt(pReply.get(), "//trt:VideoSources/tt:Resolution/tt:Height"));
  EXPECT_EQ("-", ValueAt(pReply.get(), "//trt:VideoSources[2]"));
}

TEST_F(COutsideClientTest, ReadsTheHostname) {
  Connect(m_pClient.get());
  ASSERT_EQ(0, Paced(getHostname, m_pClient.get())) << m_pClient->last_error;
  EXPECT_STREQ("virtual-camera", m_pClient->host_name);
}

// An operation of the device service that this device does not serve (a reboot) is refused with a
// fault, as a camera refuses what it does not support.
TEST_F(COutsideClientTest, RefusesAnOperationItDoesNotServe) {
  Connect(m_pClient.get());
  EXPECT_NE(0, Paced(rebootCamera, m_pClient.get()));
  EXPECT_STRNE("", m_pClient->last_error);
  // The device goes on answering.
  EXPECT_EQ(0, Paced(getDeviceInformation, m_pClient.get())) << m_pClient->last_error;
}

}  // namespace

// libonvif leaves some of the documents it builds and parses unfreed (the leak checker's stacks
// end in libxml2 beneath it); those are the outside client's, not the device's.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libxml2.so\nleak:libonvif.so\n";
}
